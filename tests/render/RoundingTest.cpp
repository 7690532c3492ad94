#include "render/Rounding.h"

#include <gtest/gtest.h>

namespace {

// The three rules differ only on halves and negative values, and each place
// that uses one draws a pixel off if it gets another.
struct RoundCase {
    double In;
    int HalfEven;
    int PlusHalf;
    int Truncated;
};

class PixelRounding : public ::testing::TestWithParam<RoundCase> { };

TEST_P(PixelRounding, EachRuleKeepsItsOwnHalvesAndNegatives)
{
    const RoundCase c = GetParam();
    EXPECT_EQ(RoundHalfEven(c.In), c.HalfEven);
    EXPECT_EQ(TruncPlusHalf(c.In), c.PlusHalf);
    EXPECT_EQ(TruncToInt(c.In), c.Truncated);
    EXPECT_EQ(TruncToInt(static_cast<float>(c.In)), c.Truncated);
}

INSTANTIATE_TEST_SUITE_P(Halves, PixelRounding,
    ::testing::Values(RoundCase{2.5, 2, 3, 2}, RoundCase{3.5, 4, 4, 3}, RoundCase{2.4, 2, 2, 2},
        RoundCase{-0.5, 0, 0, 0}, RoundCase{-0.7, -1, 0, 0}, RoundCase{-1.5, -2, -1, -1}, RoundCase{-2.6, -3, -2, -2}));

}  // namespace
