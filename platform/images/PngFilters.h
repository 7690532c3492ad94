#pragma once
// PNG's row filters and the usual choice among them: each row is filtered
// every way and the filter whose bytes, read as signed, are smallest in sum
// is kept, a fair guess at what deflates best.

#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <vector>

enum class RowFilter : uchar { None, Sub, Up, Average, Paeth };
constexpr int RowFilterCount = 5;

// The Paeth filter's guess from the bytes to the left, above and above left.
// Inline, so that the filter's loop takes it into its vectors.
inline int PaethPredictor(int left, int above, int aboveLeft)
{
    const int toLeft = std::abs(above - aboveLeft);  // |estimate - left|, estimate = left + above - aboveLeft
    const int toAbove = std::abs(left - aboveLeft);
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    const int nearerAbove = toAbove <= toAboveLeft ? above : aboveLeft;
    return toLeft <= toAbove && toLeft <= toAboveLeft ? left : nearerAbove;
}

// `row` filtered with `filter` against `above` (zeros for the first row), for
// pixels of `bpp` bytes: `length` bytes into `out`.
void FilterRow(RowFilter filter, const uchar* row, const uchar* above, int length, int bpp, uchar* out);

// The measure of a filtered row: its bytes read as signed, summed in magnitude.
unsigned long SignedMagnitude(const uchar* bytes, int length);

// Chooses a filter for each row of `length` bytes, keeping the rows it tries.
class RowFilterChooser {
public:
    explicit RowFilterChooser(int length);

    // The chosen filter's byte, then the row filtered with it: length + 1 bytes.
    void Filter(const uchar* row, const uchar* above, int bpp, uchar* out);

private:
    int FLength;
    std::array<std::vector<uchar>, RowFilterCount> FTried;
};
