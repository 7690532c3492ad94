#pragma once

// Filling a run of 32-bit pixels with one value, four at a time where it
// can: the C++ library's fill stores one pixel per step at our optimisation
// level.

#include <QRgb>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline void FillPixelRun(QRgb* row, int count, QRgb value)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
    for (; x < count; ++x)
        row[x] = value;
}
