// PNG's row filters: the measure that chooses among them, quick on whole
// vectors, against the byte-by-byte sum; and the choice itself.

#include "platform/images/PngFilters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The reference measure reads each byte as a signed 8-bit value and adds its absolute value: 1
// gives 1, 127 gives 127, 128 gives 128 and 255 gives 1.
unsigned long PlainSignedMagnitude(const std::vector<uchar>& bytes)
{
    unsigned long sum = 0;
    for (const uchar b : bytes)
        sum += static_cast<unsigned long>(std::abs(static_cast<int>(static_cast<std::int8_t>(b))));
    return sum;
}

TEST(PngFilters, SignedMagnitudeIsTheByteByByteSum)
{
    // A linear congruential step makes the bytes the same on every run.
    std::uint32_t noise = 99;
    // Lengths around whole vectors, with the bytes where signed reading turns.
    for (int length = 0; length <= 70; ++length) {
        std::vector<uchar> bytes(static_cast<size_t>(length));
        for (uchar& b : bytes) {
            noise = noise * 1664525u + 1013904223u;
            constexpr uchar Edges[] = {0, 1, 127, 128, 129, 255};
            // When the top four bits of the noise are below 6, about 6 times in 16, the byte is
            // one where the signed reading changes; otherwise it comes from other bits of the
            // noise.
            b = noise >> 28 < 6 ? Edges[noise >> 28] : static_cast<uchar>(noise >> 20);
        }
        SCOPED_TRACE(length);
        EXPECT_EQ(SignedMagnitude(bytes.data(), length), PlainSignedMagnitude(bytes));
    }
    const std::vector<uchar> all128(4000, 128);  // the largest magnitude in every byte
    // 4000 bytes of 128 give the largest possible total for that length, 512000.
    EXPECT_EQ(SignedMagnitude(all128.data(), 4000), 4000u * 128u);
}

TEST(PngFilters, ChoosesTheFilterThatLeavesTheSmallestBytes)
{
    struct Case {
        const char* Name;
        std::vector<uchar> Row, Above;
        RowFilter Expected;
    };
    // With a zero row above, None leaves 10, 20, 30, 40, 50 (sum 150) and Sub leaves 10, 10, 10,
    // 10, 10 (sum 50). Up on a repeated row leaves all zeros. In the all-zero case every filter
    // scores 0, and None is expected.
    const Case cases[] = {
        {"a first row of zeros keeps no filter", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, RowFilter::None},
        {"a ramp goes by its left neighbours", {10, 20, 30, 40, 50}, {0, 0, 0, 0, 0}, RowFilter::Sub},
        {"a repeated row goes by the row above", {90, 7, 200, 31, 64}, {90, 7, 200, 31, 64}, RowFilter::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const int length = static_cast<int>(c.Row.size());
        RowFilterChooser chooser(length);
        std::vector<uchar> out(static_cast<size_t>(length) + 1);
        // The output is one filter byte followed by the filtered row, so it needs the row length
        // plus one bytes.
        chooser.Filter(c.Row.data(), c.Above.data(), 1, out.data());
        EXPECT_EQ(out[0], static_cast<uchar>(c.Expected));
        std::vector<uchar> expected(static_cast<size_t>(length));
        // FilterRow with the expected filter gives the bytes the chosen output must hold after its
        // filter byte.
        FilterRow(c.Expected, c.Row.data(), c.Above.data(), length, 1, expected.data());
        EXPECT_EQ(std::vector<uchar>(out.begin() + 1, out.end()), expected);
    }
}

}  // namespace
