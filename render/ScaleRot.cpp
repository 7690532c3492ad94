#include "render/ScaleRot.h"

#include "render/BilinearRow.h"
#include "render/Bitmap32.h"
#include "render/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int FracBits = 16;
constexpr int TileWidth = 32;

constexpr std::int64_t One = std::int64_t{1} << FracBits;

// Narrows [lo, hi] to the x for which 0 <= start + x * step < limit.
void ClipAxis(std::int64_t start, std::int64_t step, std::int64_t limit, std::int64_t& lo, std::int64_t& hi)
{
    const auto floorDiv = [](std::int64_t a, std::int64_t b) {  // b > 0
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    };
    const auto ceilDiv = [&](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
    if (step == 0) {
        if (start < 0 || start >= limit)
            hi = lo - 1;
        return;
    }
    if (step > 0) {
        lo = std::max(lo, ceilDiv(-start, step));
        hi = std::min(hi, floorDiv(limit - 1 - start, step));
    } else {
        lo = std::max(lo, ceilDiv(start - (limit - 1), -step));
        hi = std::min(hi, floorDiv(start, -step));
    }
}

void ClearBorderAlpha(Bitmap32& bitmap)
{
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    if (w == 0 || h == 0)
        return;
    for (int y : {0, h - 1}) {
        QRgb* row = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] &= 0x00FFFFFFu;
    }
    for (int y = 1; y < h - 1; ++y) {
        QRgb* row = bitmap.ScanLine(y);
        row[0] &= 0x00FFFFFFu;
        row[w - 1] &= 0x00FFFFFFu;
    }
}

}  // namespace

ScaleRotSampler::ScaleRotSampler() : FKernel(FastestBilinearRow())
{
}

void ScaleRotSampler::Prepare(Bitmap32& Src, float Alpha)
{
    const int w = Src.Width();
    const int h = Src.Height();
    ClearBorderAlpha(Src);

    // The box of the turned picture, in single precision as the sizes are defined.
    const float a = Alpha * std::numbers::pi_v<float> / 180.0f;
    const float sx
        = std::fabs(static_cast<float>(w - 1) * std::cos(a)) + std::fabs(static_cast<float>(h - 1) * std::sin(a));
    const float sy
        = std::fabs(static_cast<float>(w - 1) * std::sin(a)) + std::fabs(static_cast<float>(h - 1) * std::cos(a));
    FWidth = std::max(0, RoundHalfEven(sx));
    FHeight = std::max(0, RoundHalfEven(sy));
    if (FWidth == 0 || FHeight == 0)
        FWidth = FHeight = 0;
    FSpans.assign(static_cast<size_t>(FHeight), Span{});
    FSource = Src.Empty() ? nullptr : Src.ScanLine(0);
    FStride = w;
    if (w < 2 || h < 2)  // all border: nothing but the fill shows
        return;

    // Inverse mapping: a Dst point (x, y), moved to the box centre, turned back
    // and moved to the source centre: u = c X - s Y + (w-1)/2, v = s X + c Y + (h-1)/2.
    const double r = static_cast<double>(Alpha) * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double halfX = sx / 2.0;
    const double halfY = sy / 2.0;
    const std::int64_t du = std::llround(c * One);
    const std::int64_t dv = std::llround(s * One);
    FStepU = static_cast<std::int32_t>(du);
    FStepV = static_cast<std::int32_t>(dv);
    // A sample reads its right and lower neighbours, so u and v stay below
    // w - 1 and h - 1. Points on the last column or row or beyond would sample
    // only the transparent border and keep the fill anyway.
    const std::int64_t limitU = static_cast<std::int64_t>(w - 1) << FracBits;
    const std::int64_t limitV = static_cast<std::int64_t>(h - 1) << FracBits;
    for (int y = 0; y < FHeight; ++y) {
        const double yy = y - halfY;
        Span& span = FSpans[static_cast<size_t>(y)];
        span.U0 = std::llround((-c * halfX - s * yy + (w - 1) / 2.0) * One);
        span.V0 = std::llround((-s * halfX + c * yy + (h - 1) / 2.0) * One);
        std::int64_t lo = 0;
        std::int64_t hi = FWidth - 1;
        ClipAxis(span.U0, du, limitU, lo, hi);
        ClipAxis(span.V0, dv, limitV, lo, hi);
        if (lo <= hi) {
            span.Lo = static_cast<int>(lo);
            span.Hi = static_cast<int>(hi);
        }
    }
}

void ScaleRotSampler::SampleRow(int Y, int X0, int X1, QRgb* Out) const
{
    const Span& span = FSpans[static_cast<size_t>(Y)];
    const int lo = std::max(span.Lo, X0);
    const int hi = std::min(span.Hi, X1 - 1);
    if (lo > hi) {
        std::fill(Out, Out + (X1 - X0), ScaleRotFill);
        return;
    }
    std::fill(Out, Out + (lo - X0), ScaleRotFill);
    std::fill(Out + (hi + 1 - X0), Out + (X1 - X0), ScaleRotFill);

    // Within the span u and v stay inside [0, limit): 32 bits suffice.
    const BilinearWalk walk{FSource, FStride,
        static_cast<std::int32_t>(span.U0 + lo * static_cast<std::int64_t>(FStepU)),
        static_cast<std::int32_t>(span.V0 + lo * static_cast<std::int64_t>(FStepV)), FStepU, FStepV};
    FKernel(walk, Out + (lo - X0), hi - lo + 1);
}

void ScaleRot(Bitmap32& Src, Bitmap32& Dst, float Alpha)
{
    // Kept between calls, so a drag allocates nothing once its largest box is seen.
    thread_local ScaleRotSampler sampler;
    sampler.Prepare(Src, Alpha);
    const int dw = sampler.Width();
    const int dh = sampler.Height();
    Dst.SetSize(dw, dh);

    // In columns of tiles: at steep angles a Dst row walks across hundreds of
    // Src rows, and a narrow tile keeps the Src rows it touches in the cache
    // for the rows below it.
    for (int tileLeft = 0; tileLeft < dw; tileLeft += TileWidth) {
        const int tileEnd = std::min(dw, tileLeft + TileWidth);
        for (int y = 0; y < dh; ++y)
            sampler.SampleRow(y, tileLeft, tileEnd, Dst.ScanLine(y) + tileLeft);
    }
}
