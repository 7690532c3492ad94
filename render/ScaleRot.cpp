#include "render/ScaleRot.h"

#include "render/Bitmap32.h"
#include "render/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int FracBits = 16;
constexpr int TileWidth = 32;

constexpr std::int64_t One = std::int64_t{1} << FracBits;

// Linear mix of two pixels, all four channels at once (two per 32-bit lane
// pair); f is the weight of b in 256ths, 0..256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// The bilinear sample at fraction (fx, fy) (in 256ths) between p[0], its right
// neighbour and the two pixels below them. Vertical first, then horizontal;
// the vector and the scalar forms give the same bits.
inline std::uint32_t Bilinear(const QRgb* p, int stride, std::uint32_t fx, std::uint32_t fy)
{
#if defined(__SSE2__)
    // a + (b - a) f in 16-bit lanes: the difference may wrap, the result
    // (at most 255 * 256) does not, so modular arithmetic gives it exactly.
    // One broadcast per weight keeps the shuffle unit, the bottleneck, free.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    const __m128i wy = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(fy * 0x00010001u)), 0);
    const __m128i column = _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(top, 8), _mm_mullo_epi16(_mm_sub_epi16(bottom, top), wy)), 8);
    const __m128i wx = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(fx * 0x00010001u)), 0);
    const __m128i right = _mm_srli_si128(column, 8);
    const __m128i sum = _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(column, 8), _mm_mullo_epi16(_mm_sub_epi16(right, column), wx)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    return Lerp(Lerp(p[0], p[stride], fy), Lerp(p[1], p[stride + 1], fy), fx);
#endif
}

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

void ScaleRotSampler::Prepare(Bitmap32& Src, float Alpha)
{
    const int w = Src.Width();
    const int h = Src.Height();
    ClearBorderAlpha(Src);

    // The box of the turned picture, in single precision as the sizes are defined.
    const float a = Alpha * std::numbers::pi_v<float> / 180.0f;
    const float sx = std::fabs(static_cast<float>(w - 1) * std::cos(a)) + std::fabs(static_cast<float>(h - 1) * std::sin(a));
    const float sy = std::fabs(static_cast<float>(w - 1) * std::sin(a)) + std::fabs(static_cast<float>(h - 1) * std::cos(a));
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
    auto u = static_cast<std::int32_t>(span.U0 + lo * static_cast<std::int64_t>(FStepU));
    auto v = static_cast<std::int32_t>(span.V0 + lo * static_cast<std::int64_t>(FStepV));
    QRgb* out = Out - X0;
    for (int x = lo; x <= hi; ++x, u += FStepU, v += FStepV) {
        const QRgb* p = FSource + (v >> FracBits) * FStride + (u >> FracBits);
        const std::uint32_t fx = (static_cast<std::uint32_t>(u) >> 8) & 0xFFu;
        const std::uint32_t fy = (static_cast<std::uint32_t>(v) >> 8) & 0xFFu;
        const std::uint32_t sample = Bilinear(p, FStride, fx, fy);
        const std::uint32_t alpha = sample >> 24;
        if (alpha == 255)
            out[x] = sample;
        else
            out[x] = Lerp(ScaleRotFill, sample, alpha + (alpha >> 7)) | 0xFF000000u;
    }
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
