// Filling and block copies on a canvas the size of a spread (1,200 x 800).

#include "bench/QtBenchmarkMain.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Every benchmark below works on a full 1,200 x 800 bitmap.
constexpr int SpreadWidth = 1200;
constexpr int SpreadHeight = 800;
const TRect Whole(0, 0, SpreadWidth, SpreadHeight);

// Fills the whole bitmap with one solid colour.
void FillRectSolid(benchmark::State& state)
{
    TBitmap bitmap(SpreadWidth, SpreadHeight);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clGray);
    for (auto _ : state) {
        canvas.FillRect(Whole);
        // Reading the first scan line makes the fill's result observable, so the fill cannot be
        // optimised away.
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
    // Items count pixels: 960,000 per iteration.
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
BENCHMARK(FillRectSolid);

// The gradient fill's shape of work: many solid bands.
void FillRectBands(benchmark::State& state)
{
    TBitmap bitmap(SpreadWidth, SpreadHeight);
    TCanvas& canvas = bitmap.Canvas();
    for (auto _ : state) {
        // 200 bands of 4 rows each cover rows 0..799, the whole height. Each band changes the
        // brush colour first, e.g. band 10 is RGB(10, 245, 128).
        for (int i = 0; i < 200; ++i) {
            canvas.Brush().SetColor(RGBToColor(i, 255 - i, 128));
            canvas.FillRect(TRect(0, i * 4, SpreadWidth, i * 4 + 4));
        }
    }
    // The bands tile the page exactly, so the pixel count matches a single full fill.
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
BENCHMARK(FillRectBands);

void RectangleWithMode(benchmark::State& state)
{
    TBitmap bitmap(SpreadWidth, SpreadHeight);
    TCanvas& canvas = bitmap.Canvas();
    // The two arguments are enum values cast to int at registration and cast back here.
    canvas.Pen().SetMode(static_cast<TPenMode>(state.range(0)));
    canvas.Brush().SetStyle(static_cast<TBrushStyle>(state.range(1)));
    canvas.Brush().SetColor(clRed);
    for (auto _ : state)
        canvas.Rectangle(Whole);
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
// Three cases: a copy-mode solid fill, an xor-mode solid fill, and a copy-mode diagonal
// cross-hatch.
BENCHMARK(RectangleWithMode)
    ->ArgNames({"mode", "brush"})
    ->Args({int(TPenMode::Copy), int(TBrushStyle::Solid)})
    ->Args({int(TPenMode::Xor), int(TBrushStyle::Solid)})
    ->Args({int(TPenMode::Copy), int(TBrushStyle::DiagCross)});

void EllipseFilled(benchmark::State& state)
{
    TBitmap bitmap(SpreadWidth, SpreadHeight);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clBlue);
    for (auto _ : state)
        canvas.Ellipse(Whole);
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
BENCHMARK(EllipseFilled);

void CopyRectWhole(benchmark::State& state)
{
    TBitmap source(SpreadWidth, SpreadHeight);
    TBitmap target(SpreadWidth, SpreadHeight);
    for (auto _ : state) {
        target.Canvas().CopyRect(Whole, source.Canvas(), Whole);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
BENCHMARK(CopyRectWhole);

void DrawTransparentBitmap(benchmark::State& state)
{
    // The sprite is gray with a red ellipse inside it; gray becomes its transparent colour, so the
    // gray corners are the transparent part of each Draw.
    TBitmap sprite(SpreadWidth, SpreadHeight);
    sprite.Canvas().Brush().SetColor(clGray);
    sprite.Canvas().FillRect(Whole);
    sprite.Canvas().Brush().SetColor(clRed);
    sprite.Canvas().Ellipse(Whole);
    sprite.SetTransparent(true);
    sprite.SetTransparentColor(clGray);
    TBitmap target(SpreadWidth, SpreadHeight);
    for (auto _ : state)
        target.Canvas().Draw(0, 0, sprite);
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
BENCHMARK(DrawTransparentBitmap);

void StretchDrawDouble(benchmark::State& state)
{
    // A half-size source is stretched 2x on each axis; items count the 960,000 target pixels.
    TBitmap half(SpreadWidth / 2, SpreadHeight / 2);
    TBitmap target(SpreadWidth, SpreadHeight);
    for (auto _ : state)
        target.Canvas().StretchDraw(Whole, half);
    state.SetItemsProcessed(state.iterations() * SpreadWidth * SpreadHeight);
}
BENCHMARK(StretchDrawDouble);

}  // namespace

int main(int argc, char** argv)
{
    // A QGuiApplication is enough here because this program creates no widgets.
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
