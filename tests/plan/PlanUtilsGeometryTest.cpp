/*
 * Checks the integer geometry helpers from PlanUtils: truncating distance, rectangle
 * normalisation, an inclusive point-in-rect test, and PointNearSegment, which is driven by tables
 * of SegmentCase values. The expected values imply a handle size of 2: NormalizeRect moves each
 * edge out by 2, and the segment test allows Width + 2.
 */
#include "plan/PlanUtils.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Geometry, PointDistanceTruncates)
{
    EXPECT_EQ(PointDistance(QPoint(0, 0), QPoint(3, 4)), 5);
    EXPECT_EQ(PointDistance(QPoint(0, 0), QPoint(1, 1)), 1);  // 1.41
    EXPECT_EQ(PointDistance(QPoint(5, 5), QPoint(3, 3)), 2);  // 2.83
    // The difference spans 2^32 - 1, beyond int, and the expected result is INT_MAX.
    EXPECT_EQ(PointDistance(QPoint(INT_MIN, 0), QPoint(INT_MAX, 0)), INT_MAX);
}

TEST(Geometry, NormalizeRectOrdersAndGrowsByHandleSize)
{
    // Each edge moves out by 2 (left 0 to -2, top 5 to 3, right 10 to 12, bottom 20 to 22),
    // whatever the corner order given.
    const TRect expected(-2, 3, 12, 22);
    EXPECT_EQ(NormalizeRect(0, 5, 10, 20), expected);
    EXPECT_EQ(NormalizeRect(10, 20, 0, 5), expected);
    EXPECT_EQ(NormalizeRect(0, 20, 10, 5), expected);
    EXPECT_EQ(NormalizeRect(10, 5, 0, 20), expected);
}

TEST(Geometry, PointInRectInclusiveCountsAllEdges)
{
    const TRect r(0, 0, 10, 5);
    // Right and bottom edges count as inside, unlike the exclusive far edges seen when drawing.
    EXPECT_TRUE(PointInRectInclusive(QPoint(0, 0), r));
    EXPECT_TRUE(PointInRectInclusive(QPoint(10, 5), r));
    EXPECT_FALSE(PointInRectInclusive(QPoint(11, 5), r));
    EXPECT_FALSE(PointInRectInclusive(QPoint(10, 6), r));
    EXPECT_FALSE(PointInRectInclusive(QPoint(-1, 0), r));
}

// What names the case in failure output; Near is the expected result for point P against segment
// A-B at Width. For A = B = (10,10) and Width 0 the half-side is 2, so (12,8) hits and (13,10)
// misses, while Width -2 gives half-side 0 and (11,10) misses.
struct SegmentCase {
    const char* What;
    QPoint P, A, B;
    int Width;
    bool Near;
};

// A fixture with no members; each instantiation below feeds it one table of cases.
class SegmentHits : public ::testing::TestWithParam<SegmentCase> { };

// From the Diagonal table: (50,55) is 5/√2 ≈ 3.5 from y = x and (50,58) is 8/√2 ≈ 5.7, so with T =
// Width + 2 = 5 the first hits and the second misses.
TEST_P(SegmentHits, Tolerance)
{
    const SegmentCase c = GetParam();
    EXPECT_EQ(PointNearSegment(c.P, c.A, c.B, c.Width), c.Near) << c.What;
}

// A = B: the square of half-side Width + HandleSize around A.
INSTANTIATE_TEST_SUITE_P(Point, SegmentHits,
    ::testing::Values(SegmentCase{"centre", {10, 10}, {10, 10}, {10, 10}, 0, true},
        SegmentCase{"square corner", {12, 8}, {10, 10}, {10, 10}, 0, true},
        SegmentCase{"just outside x", {13, 10}, {10, 10}, {10, 10}, 0, false},
        SegmentCase{"just outside y", {10, 7}, {10, 10}, {10, 10}, 0, false},
        SegmentCase{"width widens the square", {13, 7}, {10, 10}, {10, 10}, 1, true},
        SegmentCase{"negative width shrinks it", {11, 10}, {10, 10}, {10, 10}, -2, false}));

// Horizontal segment (0,0)-(100,0): the distance tolerance is Width + 2, but the
// bounding box only grows by HandleSize, so nothing beyond 2 pixels of the line hits.
INSTANTIATE_TEST_SUITE_P(Horizontal, SegmentHits,
    ::testing::Values(SegmentCase{"on the line", {50, 0}, {0, 0}, {100, 0}, 1, true},
        SegmentCase{"two below", {50, 2}, {0, 0}, {100, 0}, 1, true},
        SegmentCase{"two above", {50, -2}, {0, 0}, {100, 0}, 1, true},
        SegmentCase{"within width, outside the box", {50, 3}, {0, 0}, {100, 0}, 1, false},
        SegmentCase{"past the end by two", {102, 0}, {0, 0}, {100, 0}, 0, true},
        SegmentCase{"past the end by three", {103, 0}, {0, 0}, {100, 0}, 0, false},
        SegmentCase{"reversed ends", {-2, 1}, {100, 0}, {0, 0}, 0, true}));

// Diagonal (0,0)-(100,100), Width 3, so T = 5: the distance from the line decides.
INSTANTIATE_TEST_SUITE_P(Diagonal, SegmentHits,
    ::testing::Values(SegmentCase{"3.5 from the line", {50, 55}, {0, 0}, {100, 100}, 3, true},
        SegmentCase{"5.7 from the line", {50, 58}, {0, 0}, {100, 100}, 3, false},
        // (0,0)-(40,30) has the unit normal (3,-4)/5: (23,11) lies exactly 5 from it.
        SegmentCase{"exactly T", {23, 11}, {0, 0}, {40, 30}, 3, true},
        SegmentCase{"exactly T + 1", {23, 11}, {0, 0}, {40, 30}, 2, false},
        SegmentCase{"steep, other side", {0, 5}, {0, 0}, {10, 100}, 0, true}));

// Points far apart: 4ab of the textbook formula needs more than 64 bits here.
INSTANTIATE_TEST_SUITE_P(FarApart, SegmentHits,
    ::testing::Values(SegmentCase{"one pixel off a long line", {100000, 1}, {0, 0}, {200000, 0}, 0, true},
        // (100000,100003) is 3 / sqrt(2) = 2.12 from the long diagonal.
        SegmentCase{"2.12 off a long diagonal, T = 2", {100000, 100003}, {0, 0}, {200000, 200000}, 0, false},
        SegmentCase{"2.12 off a long diagonal, T = 3", {100000, 100003}, {0, 0}, {200000, 200000}, 1, true},
        SegmentCase{"across the int range", {0, 1}, {-2000000000, 0}, {2000000000, 0}, 0, true},
        SegmentCase{
            "diagonal across the range", {0, 0}, {-2000000000, -2000000000}, {2000000000, 2000000000}, 0, true}));

TEST(Geometry, IntMinMax)
{
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(IntMax(-3, 2), 2);
}

}  // namespace
