/*
 * Filters PNG rows and picks a filter per row. RowFilterChooser::Filter runs FilterRow once per
 * filter into that filter's own scratch row, scores each result with SignedMagnitude, and writes
 * the lowest scorer's number followed by its bytes. The scratch rows are sized once in the
 * constructor, so every row given to one chooser must have that length.
 */
#include "platform/images/PngFilters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>

// The first pixel has no left neighbour (zero); the loops after it have no
// branch, so that the compiler can vectorise them.
void FilterRow(RowFilter filter, const uchar* row, const uchar* above, int length, int bpp, uchar* out)
{
    // The bytes of the first pixel, which have no left neighbour, capped at the row's length: with
    // bpp 4 and a 2-byte row, only 2 bytes.
    const int first = std::min(bpp, length);
    switch (filter) {
    case RowFilter::None:
        std::memcpy(out, row, static_cast<size_t>(length));
        break;
    case RowFilter::Sub:
        std::memcpy(out, row, static_cast<size_t>(first));
        for (int i = first; i < length; ++i)
            out[i] = static_cast<uchar>(row[i] - row[i - bpp]);
        break;
    case RowFilter::Up:
        for (int i = 0; i < length; ++i)
            out[i] = static_cast<uchar>(row[i] - above[i]);
        break;
    case RowFilter::Average:
        // With a zero left neighbour, Average predicts half the byte above: above 200 leaves the
        // row byte minus 100.
        for (int i = 0; i < first; ++i)
            out[i] = static_cast<uchar>(row[i] - above[i] / 2);
        for (int i = first; i < length; ++i)
            out[i] = static_cast<uchar>(row[i] - (row[i - bpp] + above[i]) / 2);
        break;
    case RowFilter::Paeth:
        // With left and above-left both zero, PaethPredictor returns the byte above, so these
        // bytes are filtered as Up would filter them.
        for (int i = 0; i < first; ++i)
            out[i] = static_cast<uchar>(row[i] - above[i]);
        for (int i = first; i < length; ++i)
            out[i] = static_cast<uchar>(row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
        break;
    }
}

unsigned long SignedMagnitude(const uchar* bytes, int length)
{
    unsigned long sum = 0;
    int i = 0;
#if defined(__SSE2__)
    // A signed byte's magnitude is the smaller of it and its negation, both
    // read unsigned; the sum of absolute differences from zero adds them up.
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; i + 16 <= length; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // Per byte min(b, -b): 0xFF gives 1, 0x80 gives 128, 0x05 gives 5; each 8-byte half sums
        // into its own 64-bit lane.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_min_epu8(b, _mm_sub_epi8(zero, b)), zero));
    }
    sum = static_cast<unsigned long>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    // The bytes after the last full 16, or every byte without SSE2, are scored the same way one at
    // a time.
    for (; i < length; ++i)
        sum += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
    return sum;
}

RowFilterChooser::RowFilterChooser(int length) : FLength(length)
{
    for (std::vector<uchar>& tried : FTried)
        tried.resize(static_cast<size_t>(length));
}

void RowFilterChooser::Filter(const uchar* row, const uchar* above, int bpp, uchar* out)
{
    int best = 0;
    unsigned long bestMeasure = std::numeric_limits<unsigned long>::max();
    for (int f = 0; f < RowFilterCount; ++f) {
        FilterRow(static_cast<RowFilter>(f), row, above, FLength, bpp, FTried[f].data());
        const unsigned long measure = SignedMagnitude(FTried[f].data(), FLength);
        // Strict less-than keeps the lower filter number on a tie, so a row that scores the same
        // under every filter stays None.
        if (measure < bestMeasure) {
            bestMeasure = measure;
            best = f;
        }
    }
    out[0] = static_cast<uchar>(best);
    std::memcpy(out + 1, FTried[best].data(), static_cast<size_t>(FLength));
}
