// One frame of the page curl on a full-HD window (1920 x 1079) with a
// 1,200 x 800 spread, for the pointer positions of a slow automatic turn
// (50 frames from the grab point to the far side): the smooth path of drags
// and peeks, the plane path of automatic turns, and beside them a plain copy
// of the full window buffer as the yardstick.

#include "bench/QtBenchmarkMain.h"
#include "platform/drawing/Bitmap.h"
#include "render/Bitmap32.h"
#include "render/TurnStep.h"
#include "render/rotate_bitmap.h"
#include "shell/Navigation.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstring>
#include <vector>

namespace {

constexpr int WindowW = 1920;
constexpr int WindowH = 1079;
constexpr int SpreadW = 1200;
constexpr int SpreadH = 800;

// A page-like picture: every pixel different, so no copy shortcut applies.
void Paint(TBitmap& page, int seed)
{
    page.SetSize(SpreadW / 2, SpreadH);
    for (int y = 0; y < SpreadH; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.ScanLine(y));
        for (int x = 0; x < SpreadW / 2; ++x)
            row[x] = qRgb((x * 7 + y + seed) & 255, (x ^ y ^ seed) & 255, (y * 3 + seed) & 255);
    }
}

struct Scene {
    TBitmap PrevLeft, PrevRight, CurLeft, CurRight, NextLeft, NextRight;
    TBitmap BookBuffer{WindowW, WindowH}, SheetBack, Window{WindowW, WindowH};
    TStretchBitmap Stretcher{[](const QString&) {}};
    Bitmap32 RotSrc32;
    TurnImages Images;
    BookGeometry Book;
    TurnSheet Sheet;
    TTurnStep Step;
    std::vector<QPoint> Sweep;

    Scene()
    {
        int seed = 0;
        for (TBitmap* page : {&PrevLeft, &PrevRight, &CurLeft, &CurRight, &NextLeft, &NextRight})
            Paint(*page, seed += 40);
        Images = {&PrevLeft, &PrevRight, &CurLeft, &CurRight, &NextLeft, &NextRight, &BookBuffer, &SheetBack,
            &Stretcher, &RotSrc32};
        Book.SpreadWidth = SpreadW;
        Book.SpreadHeight = SpreadH;
        Book.BookLeft = (WindowW - SpreadW) / 2;
        Book.BookTop = (WindowH - SpreadH) / 2;
        Sheet.CurrentPage = 2;
        Sheet.PageCount = 5;
        Sheet.Corner = PageCorner::BottomRight;
        TurnPath(GrabPoint(Book, Sheet.Corner), TurnControlPoint(Book, Sheet.Corner),
            CompletedTurnEnd(Book, Sheet.Corner), 48, [&](QPoint p) { Sweep.push_back(p); });
    }
};

void TurnFrames(benchmark::State& state, bool smooth)
{
    Scene scene;
    size_t i = 0;
    for (auto _ : state) {
        const QPoint p = scene.Sweep[i++ % scene.Sweep.size()];
        benchmark::DoNotOptimize(
            scene.Step.MoveOneStep(scene.Images, scene.Book, scene.Sheet, scene.Window, p.x(), p.y(), smooth));
    }
}

void BM_TurnStepSmooth(benchmark::State& state)
{
    TurnFrames(state, true);
}
BENCHMARK(BM_TurnStepSmooth)->Unit(benchmark::kMillisecond);

void BM_TurnStepPlane(benchmark::State& state)
{
    TurnFrames(state, false);
}
BENCHMARK(BM_TurnStepPlane)->Unit(benchmark::kMillisecond);

// The yardstick: the whole window buffer copied row by row.
void BM_WindowBufferCopy(benchmark::State& state)
{
    TBitmap from(WindowW, WindowH);
    TBitmap to(WindowW, WindowH);
    for (auto _ : state) {
        for (int y = 0; y < WindowH; ++y)
            std::memcpy(to.ScanLine(y), from.ScanLine(y), static_cast<size_t>(WindowW) * 4);
        benchmark::DoNotOptimize(to.ScanLine(0));
    }
}
BENCHMARK(BM_WindowBufferCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
