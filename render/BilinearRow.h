#pragma once

// The inner loop of the blended rotation: bilinear samples taken along one
// row of the turned picture and laid over the see-through fill by their
// alpha. A plain kernel runs everywhere; a wider one runs where the
// processor has AVX2. Both give the same bits.

#include "render/ScaleRot.h"

#include <QRgb>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Count samples starting at source point (U, V) and moving by (StepU, StepV)
// per pixel, all 16.16 fixed point; every sample and its right and lower
// neighbours lie inside the source.
struct BilinearWalk {
    const QRgb* Source = nullptr;
    int Stride = 0;  // pixels per source row
    std::int32_t U = 0;
    std::int32_t V = 0;
    std::int32_t StepU = 0;
    std::int32_t StepV = 0;
};

using BilinearRowKernel = ScaleRotSampler::RowKernel;

// Writes the walk's count pixels to out, every one opaque.
void BilinearRowPlain(const BilinearWalk& walk, QRgb* out, int count);
// The same, eight pixels at a time; only where the processor has AVX2.
void BilinearRowAvx2(const BilinearWalk& walk, QRgb* out, int count);
[[nodiscard]] bool ProcessorHasAvx2();
// The fastest kernel this processor runs.
[[nodiscard]] BilinearRowKernel FastestBilinearRow();

namespace BilinearDetail {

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
    const __m128i column
        = _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(top, 8), _mm_mullo_epi16(_mm_sub_epi16(bottom, top), wy)), 8);
    const __m128i wx = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(fx * 0x00010001u)), 0);
    const __m128i right = _mm_srli_si128(column, 8);
    const __m128i sum = _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(column, 8), _mm_mullo_epi16(_mm_sub_epi16(right, column), wx)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    return Lerp(Lerp(p[0], p[stride], fy), Lerp(p[1], p[stride + 1], fy), fx);
#endif
}

// The sample at (u, v) laid over the fill by its alpha, opaque.
inline QRgb SampleOverFill(const QRgb* source, int stride, std::int32_t u, std::int32_t v)
{
    const QRgb* p = source + (v >> 16) * stride + (u >> 16);
    const std::uint32_t fx = (static_cast<std::uint32_t>(u) >> 8) & 0xFFu;
    const std::uint32_t fy = (static_cast<std::uint32_t>(v) >> 8) & 0xFFu;
    const std::uint32_t sample = Bilinear(p, stride, fx, fy);
    const std::uint32_t alpha = sample >> 24;
    if (alpha == 255)
        return sample;
    return Lerp(ScaleRotFill, sample, alpha + (alpha >> 7)) | 0xFF000000u;
}

}  // namespace BilinearDetail
