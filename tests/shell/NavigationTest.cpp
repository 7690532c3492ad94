#include "shell/Navigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 800 x 600 book at (112, 83): MX = 512, MY = 383; the corner squares
// reach 80 pixels in, so x 832..911 and y 603..682 on the far sides.
const BookGeometry Book{112, 83, 800, 600, 10, 10};

struct ZoneCase {
    int X, Y, Page, Count, Zone;
};

class HotZoneTable : public ::testing::TestWithParam<ZoneCase> { };

TEST_P(HotZoneTable, ZoneOfAPoint)
{
    const ZoneCase c = GetParam();
    EXPECT_EQ(HotZoneOf(Book, c.Page, c.Count, c.X, c.Y), static_cast<HotZoneCode>(c.Zone));
}

INSTANTIATE_TEST_SUITE_P(MiddleSpread, HotZoneTable,
    ::testing::Values(ZoneCase{112, 83, 2, 5, 3}, ZoneCase{191, 162, 2, 5, 3}, ZoneCase{192, 83, 2, 5, 13},
        ZoneCase{111, 83, 2, 5, 13}, ZoneCase{112, 603, 2, 5, 4}, ZoneCase{112, 683, 2, 5, 14},
        ZoneCase{832, 83, 2, 5, 2}, ZoneCase{912, 83, 2, 5, 12}, ZoneCase{911, 682, 2, 5, 1},
        ZoneCase{831, 682, 2, 5, 11}, ZoneCase{911, 602, 2, 5, 11}, ZoneCase{1000, 700, 2, 5, 11},
        ZoneCase{0, 0, 2, 5, 13}, ZoneCase{0, 766, 2, 5, 14}, ZoneCase{512, 700, 2, 5, 0},
        ZoneCase{600, 383, 2, 5, 0}));

// Nothing turns backward on the front cover nor forward on the back cover; a
// book of one spread turns not at all.
INSTANTIATE_TEST_SUITE_P(Covers, HotZoneTable,
    ::testing::Values(ZoneCase{112, 83, 0, 5, 0}, ZoneCase{112, 682, 0, 5, 0}, ZoneCase{0, 0, 0, 5, 0},
        ZoneCase{0, 766, 0, 5, 0}, ZoneCase{911, 682, 0, 5, 1}, ZoneCase{1000, 0, 0, 5, 12},
        ZoneCase{911, 682, 4, 5, 0}, ZoneCase{911, 83, 4, 5, 0}, ZoneCase{1000, 700, 4, 5, 0},
        ZoneCase{1000, 0, 4, 5, 0}, ZoneCase{112, 83, 4, 5, 3}, ZoneCase{0, 766, 4, 5, 14}, ZoneCase{911, 682, 0, 1, 0},
        ZoneCase{0, 0, 0, 1, 0}));

struct ReleaseCase {
    int Corner, X, Y;
    ReleaseAction::Kind What;
    QPoint Finish;
};

class ReleaseTable : public ::testing::TestWithParam<ReleaseCase> { };

TEST_P(ReleaseTable, CompletesPastTheQuarterElseFallsBack)
{
    const ReleaseCase c = GetParam();
    const ReleaseAction action = DecideRelease(Book, static_cast<PageCorner>(c.Corner), c.X, c.Y);
    EXPECT_EQ(action.What, c.What);
    EXPECT_EQ(action.Finish, c.Finish);
    if (c.What != ReleaseAction::None) {
        EXPECT_EQ(action.Forward, c.Corner <= 2);
    }
}

// L + W div 4 = 312 and L + (W div 4) x 3 = 712; the ends lie at the insets.
INSTANTIATE_TEST_SUITE_P(Thresholds, ReleaseTable,
    ::testing::Values(ReleaseCase{1, 311, 500, ReleaseAction::CompleteTurn, {122, 673}},
        ReleaseCase{1, 312, 500, ReleaseAction::FallBack, {902, 673}},
        ReleaseCase{2, 311, 100, ReleaseAction::CompleteTurn, {122, 93}},
        ReleaseCase{2, 700, 100, ReleaseAction::FallBack, {902, 93}},
        ReleaseCase{3, 713, 100, ReleaseAction::CompleteTurn, {902, 93}},
        ReleaseCase{3, 712, 100, ReleaseAction::FallBack, {122, 93}},
        ReleaseCase{4, 713, 600, ReleaseAction::CompleteTurn, {902, 673}},
        ReleaseCase{4, 400, 600, ReleaseAction::FallBack, {122, 673}},
        ReleaseCase{0, 100, 600, ReleaseAction::None, {}}));

TEST(Release, InsideItsOwnCornerSquareTurnsAutomaticallyAlongTheControlPoint)
{
    const ReleaseAction action = DecideRelease(Book, PageCorner::BottomRight, 900, 670);
    EXPECT_EQ(action.What, ReleaseAction::AutomaticTurn);
    EXPECT_EQ(action.Control, QPoint(112 + 800 / 3, 83 + 100 * 5));
    EXPECT_EQ(action.Finish, QPoint(122, 673));
    // Another corner's square is just a release away from the corner.
    EXPECT_EQ(DecideRelease(Book, PageCorner::TopLeft, 900, 670).What, ReleaseAction::CompleteTurn);
}

std::vector<QPoint> Path(QPoint start, QPoint control, QPoint finish, int steps)
{
    std::vector<QPoint> frames;
    TurnPath(start, control, finish, steps, [&](QPoint p) { frames.push_back(p); });
    return frames;
}

TEST(TurnPath, MakesStepsPlusTwoFramesEndingOnFinish)
{
    const QPoint start = GrabPoint(Book, PageCorner::BottomRight);
    const QPoint control = TurnControlPoint(Book, PageCorner::BottomRight);
    const QPoint finish = CompletedTurnEnd(Book, PageCorner::BottomRight);
    for (const auto& [steps, frames] : {std::pair{8, 10}, std::pair{20, 22}, std::pair{48, 50}}) {
        const std::vector<QPoint> path = Path(start, control, finish, steps);
        ASSERT_EQ(static_cast<int>(path.size()), frames);
        EXPECT_EQ(path.back(), finish);
        // The first frame lies just after the start, on the way to the control point.
        EXPECT_LT(path.front().x(), start.x());
        EXPECT_GT(path.front().x(), control.x());
    }
}

TEST(TurnPath, StraightPathOvershootsFinishAndComesBack)
{
    // Control = Finish: the corner passes Finish at t = 1/2 and goes up to an
    // eighth of the distance beyond it.
    const std::vector<QPoint> path = Path({900, 600}, {100, 600}, {100, 600}, 20);
    ASSERT_EQ(path.size(), 22u);
    int leftmost = 900;
    for (const QPoint& p : path) {
        EXPECT_EQ(p.y(), 600);
        leftmost = std::min(leftmost, p.x());
    }
    EXPECT_LT(leftmost, 100);
    EXPECT_GE(leftmost, 0);
}

TEST(TurnPath, NoBendOrNoStepsStillEndsOnFinish)
{
    // Start + Finish = 2 x Control gives K = 0.
    EXPECT_EQ(Path({900, 600}, {500, 600}, {100, 600}, 20), std::vector<QPoint>{QPoint(100, 600)});
    EXPECT_EQ(Path({900, 600}, {100, 600}, {100, 600}, 0), std::vector<QPoint>{QPoint(100, 600)});
}

TEST(SpreadMoves, JumpsAreClampedToTheBook)
{
    EXPECT_EQ(JumpTarget(3, 1, 5), 3);
    EXPECT_EQ(JumpTarget(5, 1, 5), 4);
    EXPECT_EQ(JumpTarget(99, 1, 5), 4);
    EXPECT_EQ(JumpTarget(-1, 1, 5), 0);
    EXPECT_EQ(JumpTarget(2, 2, 5), std::nullopt);
}

struct PeekCase {
    int Corner, X, Y;
    bool Shown;
};

class PeekTable : public ::testing::TestWithParam<PeekCase> { };

TEST_P(PeekTable, PeeksOnlyNearTheCornersDiagonal)
{
    const PeekCase c = GetParam();
    EXPECT_EQ(PeekShown(Book, static_cast<PageCorner>(c.Corner), c.X, c.Y), c.Shown);
}

// Corner 2 is the book's top-right corner (912, 83); corner 1 (912, 683).
INSTANTIATE_TEST_SUITE_P(Diagonal, PeekTable,
    ::testing::Values(PeekCase{2, 850, 83, false},  // along the top edge: dy = 0
        PeekCase{2, 872, 123, true},  // dx = dy
        PeekCase{2, 892, 123, true},  // dx / dy = 1/2
        PeekCase{2, 893, 123, false}, PeekCase{2, 832, 123, true},  // dx / dy = 2
        PeekCase{2, 831, 123, false}, PeekCase{1, 900, 670, true}, PeekCase{1, 900, 682, false}));

}  // namespace
