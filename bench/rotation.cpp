// The two rotations of the turning sheet's back face, at the size of a page
// of a large book (590 x 780): the blended 32-bit ScaleRot used while dragging
// and TStretchBitmap's plane mapping used by automatic turns. Each is one
// frame's work of the turn animation.

#include "bench/QtBenchmarkMain.h"
#include "platform/drawing/Bitmap.h"
#include "render/Bitmap32.h"
#include "render/ScaleRot.h"
#include "render/rotate_bitmap.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

constexpr int SheetW = 590;
constexpr int SheetH = 780;

// A page-like picture: every pixel different, so no sampling shortcut applies.
TBitmap Sheet(TPixelFormat format)
{
    TBitmap sheet(SheetW, SheetH, format);
    for (int y = 0; y < SheetH; ++y) {
        uchar* row = sheet.ScanLine(y);
        for (int x = 0; x < SheetW; ++x) {
            const auto r = static_cast<uchar>(x * 7 + y);
            const auto g = static_cast<uchar>(x ^ y);
            const auto b = static_cast<uchar>(y * 3);
            if (format == TPixelFormat::Bit24) {
                row[3 * x] = r;
                row[3 * x + 1] = g;
                row[3 * x + 2] = b;
            } else {
                reinterpret_cast<QRgb*>(row)[x] = qRgb(r, g, b);
            }
        }
    }
    return sheet;
}

// Angles a forward turn passes through, from a lifted corner to the far side.
float SweepAngle(int64_t i)
{
    return -5.0f - static_cast<float>(i % 34) * 5.0f;
}

void BM_ScaleRot45(benchmark::State& state)
{
    Bitmap32 src;
    src.Assign(Sheet(TPixelFormat::Bit32));
    Bitmap32 dst;
    for (auto _ : state) {
        ScaleRot(src, dst, 45.0f);
        benchmark::DoNotOptimize(dst.ScanLine(0));
    }
}
BENCHMARK(BM_ScaleRot45)->Unit(benchmark::kMillisecond);

void BM_ScaleRotSweep(benchmark::State& state)
{
    Bitmap32 src;
    src.Assign(Sheet(TPixelFormat::Bit32));
    Bitmap32 dst;
    int64_t i = 0;
    for (auto _ : state) {
        ScaleRot(src, dst, SweepAngle(i++));
        benchmark::DoNotOptimize(dst.ScanLine(0));
    }
}
BENCHMARK(BM_ScaleRotSweep)->Unit(benchmark::kMillisecond);

// The drag frame's whole rotation step: sheet into the 32-bit source, turn,
// result back into a platform bitmap.
void BM_ScaleRotWithCopies45(benchmark::State& state)
{
    const TBitmap sheet = Sheet(TPixelFormat::Bit32);
    TBitmap scratch(1, 1, TPixelFormat::Bit32);
    Bitmap32 src;
    Bitmap32 dst;
    for (auto _ : state) {
        src.Assign(sheet);
        ScaleRot(src, dst, 45.0f);
        dst.AssignTo(scratch);
        benchmark::DoNotOptimize(scratch.ScanLine(0));
    }
}
BENCHMARK(BM_ScaleRotWithCopies45)->Unit(benchmark::kMillisecond);

void BM_StretchRotate45(benchmark::State& state)
{
    const TBitmap sheet = Sheet(TPixelFormat::Bit24);
    TBitmap scratch(1, 1, TPixelFormat::Bit24);
    TStretchBitmap stretcher([](const QString&) {});
    stretcher.Source = &sheet;
    stretcher.Target = &scratch;
    for (auto _ : state) {
        if (!stretcher.Rotate(45.0f))
            state.SkipWithError("rotation refused");
        benchmark::DoNotOptimize(scratch.ScanLine(0));
    }
}
BENCHMARK(BM_StretchRotate45)->Unit(benchmark::kMillisecond);

// A different angle, and so a different target size, every frame.
void BM_StretchRotateSweep(benchmark::State& state)
{
    const TBitmap sheet = Sheet(TPixelFormat::Bit24);
    TBitmap scratch(1, 1, TPixelFormat::Bit24);
    TStretchBitmap stretcher([](const QString&) {});
    stretcher.Source = &sheet;
    stretcher.Target = &scratch;
    int64_t i = 0;
    for (auto _ : state) {
        if (!stretcher.Rotate(SweepAngle(i++)))
            state.SkipWithError("rotation refused");
        benchmark::DoNotOptimize(scratch.ScanLine(0));
    }
}
BENCHMARK(BM_StretchRotateSweep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
