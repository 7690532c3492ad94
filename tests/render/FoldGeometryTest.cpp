#include "render/FoldGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The paper rectangle of a middle spread of an 800 x 600 book: L = T = 10,
// W = 780, H = 580, so R = 790, B = 590 and the spine S = 400.
constexpr int L = 10;
constexpr int T = 10;
constexpr int W = 780;
constexpr int H = 580;
constexpr int S = 400;

// Corners as this file counts them: 0 to 3 for bottom-right, top-right,
// top-left and bottom-left.
FoldPointTable Fold(int x, int y, int corner, FoldPointTable points = {})
{
    ComputeFold(points, x, y, W, H, L, T, static_cast<PageCorner>(corner + 1));
    return points;
}

double Distance(const FoldPoint& a, const FoldPoint& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

double Slope(const FoldPoint& a, const FoldPoint& b)
{
    return (b.Y - a.Y) / (b.X - a.X);
}

void ExpectPoint(const FoldPoint& p, double x, double y)
{
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
}

TEST(FoldGeometry, BottomRightCornerDraggedIntoThePage)
{
    const auto f = Fold(600, 500, 0).Pt;
    ExpectPoint(f[0], 10, 10);
    ExpectPoint(f[1], 10, 590);
    ExpectPoint(f[2], 790, 590);
    ExpectPoint(f[3], 790, 10);
    ExpectPoint(f[4], 600, 500);
    ExpectPoint(f[5], 695, 545);
    ExpectPoint(f[6], 673.0 + 2.0 / 3.0 + 1.0 / 57.0, 590);  // 12800 / 19
    EXPECT_NEAR(Slope(f[6], f[7]), -19.0 / 9.0, 1e-9);
    // The far-edge crossing lies beyond R: the fold leaves through the right side.
    ExpectPoint(f[7], 790, 344.0 + 4.0 / 9.0);
    ExpectPoint(f[8], 790, 344.0 + 4.0 / 9.0);
}

// Corners 1 to 3 are mirror images of corner 0: top-right by y -> 600 - y,
// the left corners by x -> 800 - x. Mirrored pointers must give mirrored
// folds, spine hold and side clip included.
struct MirrorCase {
    int X;
    int Y;
    const char* What;
};

class FoldMirror : public ::testing::TestWithParam<MirrorCase> { };

TEST_P(FoldMirror, OtherCornersMirrorTheBottomRightOne)
{
    const MirrorCase c = GetParam();
    const auto base = Fold(c.X, c.Y, 0).Pt;
    struct Flip {
        int Corner;
        bool X;
        bool Y;
    };
    for (const Flip flip : {Flip{1, false, true}, Flip{2, true, true}, Flip{3, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.What << ", corner " << flip.Corner);
        const auto mx = [&](double x) { return flip.X ? 800 - x : x; };
        const auto my = [&](double y) { return flip.Y ? 600 - y : y; };
        const auto f = Fold(static_cast<int>(mx(c.X)), static_cast<int>(my(c.Y)), flip.Corner).Pt;
        for (int i = 0; i <= 7; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(f[i].X, mx(base[i].X), 1e-6);
            EXPECT_NEAR(f[i].Y, my(base[i].Y), 1e-6);
        }
        if (base[7].X == L + W) {  // on a side: the flap is a triangle
            EXPECT_NEAR(f[8].X, mx(base[8].X), 1e-6);
            EXPECT_NEAR(f[8].Y, my(base[8].Y), 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pointers, FoldMirror,
    ::testing::Values(MirrorCase{600, 500, "fold through the side"}, MirrorCase{500, 560, "fold across the page"},
        MirrorCase{-200, 450, "held at the spine by the near edge"},
        MirrorCase{100, 700, "held at the spine by the far edge"}));

// Dragged far across the spine, the fold stops one pixel beside it with the
// slope the pointer gave, and the turned corner is the grabbed corner mirrored
// in that fold instead of the pointer.
struct HoldCase {
    int X;
    int Y;
    int Corner;
    int HeldPoint;  // 6 or 7
    double HeldX;
};

class FoldSpineHold : public ::testing::TestWithParam<HoldCase> { };

TEST_P(FoldSpineHold, FoldKeepsItsSlopeBesideTheSpine)
{
    const HoldCase c = GetParam();
    const auto f = Fold(c.X, c.Y, c.Corner).Pt;
    EXPECT_EQ(f[c.HeldPoint].X, c.HeldX);
    const double pointerSlope = -(c.X - f[2].X) / (c.Y - f[2].Y);
    EXPECT_NEAR(Slope(f[6], f[7]), pointerSlope, 1e-9);
    EXPECT_GT(Distance(f[4], FoldPoint{double(c.X), double(c.Y)}), 1.0);
    // Pt4 mirrors Pt2: every point of the fold is as far from one as from the other.
    EXPECT_NEAR(Distance(f[6], f[4]), Distance(f[6], f[2]), 1e-6);
    EXPECT_NEAR(Distance(f[7], f[4]), Distance(f[7], f[2]), 1e-6);
    EXPECT_NEAR(f[5].X, (f[2].X + f[4].X) / 2, 1e-9);
    EXPECT_NEAR(f[5].Y, (f[2].Y + f[4].Y) / 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Drags, FoldSpineHold,
    ::testing::Values(HoldCase{-200, 450, 0, 6, S + 1}, HoldCase{100, 700, 0, 7, S + 1},
        HoldCase{-200, 150, 1, 6, S + 1}, HoldCase{1000, 450, 3, 6, S - 1}, HoldCase{700, 700, 3, 7, S - 1},
        HoldCase{1000, 150, 2, 6, S - 1}));

TEST(FoldGeometry, PointerLevelWithTheCornerKeepsTheLastFold)
{
    const FoldPointTable before = Fold(600, 500, 0);
    for (const auto& [x, y] : {std::pair{790, 300}, std::pair{500, 590}, std::pair{790, 590}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const auto f = Fold(x, y, 0, before).Pt;
        ExpectPoint(f[4], x, y);
        ExpectPoint(f[5], (x + 790) / 2.0, (y + 590) / 2.0);
        for (int i = 6; i <= 8; ++i)
            ExpectPoint(f[i], before.Pt[i].X, before.Pt[i].Y);
    }
}

TEST(FoldGeometry, CornerOutsideTheTableLeavesThePointsAlone)
{
    const FoldPointTable before = Fold(600, 500, 0);
    for (const int corner : {-1, 4}) {
        const auto f = Fold(300, 200, corner, before).Pt;
        for (int i = 0; i <= 8; ++i) {
            EXPECT_EQ(f[i].X, before.Pt[i].X) << "corner " << corner << ", point " << i;
            EXPECT_EQ(f[i].Y, before.Pt[i].Y) << "corner " << corner << ", point " << i;
        }
    }
}

TEST(FoldGeometry, SideClipLooksAtTheFarEdgeOnly)
{
    // Pointer right of the paper: the fold meets the near edge beyond R, the
    // far edge inside; nothing is clipped and Pt8 is left to the turn step.
    FoldPointTable start;
    start.Pt[8] = {-1, -1};
    const auto f = Fold(900, 500, 0, start).Pt;
    EXPECT_GT(f[6].X, L + W);
    EXPECT_EQ(f[6].Y, 590);
    EXPECT_GT(f[7].X, S);
    EXPECT_LT(f[7].X, L + W);
    EXPECT_EQ(f[7].Y, 10);
    ExpectPoint(f[8], -1, -1);
}

TEST(FoldGeometry, TableKeepsTheLastFold)
{
    FoldPointTable points;
    ComputeFold(points, 600, 500, W, H, L, T, PageCorner::BottomRight);
    ComputeFold(points, 790, 100, W, H, L, T, PageCorner::BottomRight);  // level with the corner: stops early
    ExpectPoint(points.Pt[4], 790, 100);
    ExpectPoint(points.Pt[7], 790, 344.0 + 4.0 / 9.0);
}

}  // namespace
