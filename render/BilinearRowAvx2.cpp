#include "render/BilinearRow.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace {

// The same arithmetic as BilinearDetail::Bilinear and Lerp, channel by
// channel in 16-bit lanes, on eight pixels: blue and red in one vector,
// green and alpha in another, so that the lanes never cross. Each step's
// true value is at most 255 * 256, so the 16-bit lanes hold it exactly.
struct Channels {
    __m256i BR;
    __m256i GA;
};

// Per 32-bit lane, bytes 0 and 2 (blue, red) and bytes 1 and 3 (green, alpha)
// as 16-bit values.
[[gnu::target("avx2")]] inline Channels Split(__m256i pixels)
{
    const __m256i oddBytes = _mm256_setr_epi8(1, -1, 3, -1, 5, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1, 1, -1, 3, -1,
        5, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1);
    return {_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FF00FF)), _mm256_shuffle_epi8(pixels, oddBytes)};
}

// Byte 1 of each 32-bit lane (the fraction of a 16.16 position, in 256ths)
// in both of its 16-bit halves.
[[gnu::target("avx2")]] inline __m256i Fraction(__m256i position)
{
    const __m256i secondByte = _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1, -1,
        5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1);
    return _mm256_shuffle_epi8(position, secondByte);
}

// a + (b - a) w, in 256ths, per channel.
[[gnu::target("avx2")]] inline __m256i Mix(__m256i a, __m256i b, __m256i w)
{
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w)), 8);
}

// Per 32-bit lane, v in both of its 16-bit halves (v < 65536).
[[gnu::target("avx2")]] inline __m256i BothHalves(__m256i v)
{
    return _mm256_or_si256(v, _mm256_slli_epi32(v, 16));
}

}  // namespace

[[gnu::target("avx2")]] void BilinearRowAvx2(const BilinearWalk& walk, QRgb* out, int count)
{
    const auto* source = reinterpret_cast<const int*>(walk.Source);
    const int stride = walk.Stride;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(walk.U), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(walk.StepU)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(walk.V), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(walk.StepV)));
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.StepU) * 8u));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.StepV) * 8u));
    const __m256i strides = _mm256_set1_epi32(stride);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i highBytes = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const Channels fill = Split(_mm256_set1_epi32(static_cast<int>(ScaleRotFill)));

    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i index
            = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), strides), _mm256_srai_epi32(u, 16));
        const Channels topLeft = Split(_mm256_i32gather_epi32(source, index, 4));
        const Channels topRight = Split(_mm256_i32gather_epi32(source + 1, index, 4));
        const Channels bottomLeft = Split(_mm256_i32gather_epi32(source + stride, index, 4));
        const Channels bottomRight = Split(_mm256_i32gather_epi32(source + stride + 1, index, 4));
        const __m256i fx = Fraction(u);
        const __m256i fy = Fraction(v);
        const __m256i br = Mix(Mix(topLeft.BR, bottomLeft.BR, fy), Mix(topRight.BR, bottomRight.BR, fy), fx);
        const __m256i ga = Mix(Mix(topLeft.GA, bottomLeft.GA, fy), Mix(topRight.GA, bottomRight.GA, fy), fx);
        u = _mm256_add_epi32(u, stepU);
        v = _mm256_add_epi32(v, stepV);

        __m256i pixels = _mm256_or_si256(br, _mm256_slli_epi32(ga, 8));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(pixels, opaque), opaque)) != -1) {
            // Some sample is see-through: Lerp(fill, sample, alpha + alpha / 128)
            // on all eight; an opaque one has weight 256 and comes through unchanged.
            const __m256i alpha = _mm256_srli_epi32(ga, 16);
            const __m256i f = _mm256_add_epi32(alpha, _mm256_srli_epi32(alpha, 7));
            const __m256i g = BothHalves(_mm256_sub_epi32(full, f));
            const __m256i f2 = BothHalves(f);
            const __m256i mixedBR
                = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(fill.BR, g), _mm256_mullo_epi16(br, f2)), 8);
            const __m256i mixedGA = _mm256_and_si256(
                _mm256_add_epi16(_mm256_mullo_epi16(fill.GA, g), _mm256_mullo_epi16(ga, f2)), highBytes);
            pixels = _mm256_or_si256(_mm256_or_si256(mixedBR, mixedGA), opaque);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
    }
    // The last few pixels one at a time.
    const auto advanced = [i](std::int32_t start, std::int32_t step) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(i));
    };
    const BilinearWalk rest{
        walk.Source, stride, advanced(walk.U, walk.StepU), advanced(walk.V, walk.StepV), walk.StepU, walk.StepV};
    BilinearRowPlain(rest, out + i, count - i);
}

#else

// Never chosen: ProcessorHasAvx2 answers false here.
void BilinearRowAvx2(const BilinearWalk& walk, QRgb* out, int count)
{
    BilinearRowPlain(walk, out, count);
}

#endif
