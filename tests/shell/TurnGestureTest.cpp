/*
 * Replays short event sequences on one TTurnGesture and checks the action returned by the last
 * event, against a fixed book geometry. Feed turns each table event into exactly one call: a
 * press, move, release or key on the gesture, or the static Jump, which reads no gesture state.
 * Each case builds a fresh gesture and compares only the final action, so the earlier events set
 * up state such as a held corner or an active drag. A separate test seeds the gesture and checks
 * that repeated keys land on both corners of their direction.
 */
#include "shell/TurnGesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The book of the navigation tests: 800 x 600 at (112, 83), spread 2 of 5.
// The bottom-right square is x 832..911, y 603..682; its corner (912, 683).
const BookGeometry Book{112, 83, 800, 600, 10, 10};
// Spread 2 of 5 has spreads on both sides, so no cover rule applies to it. The cover cases build
// their own places at spreads 0 and 4.
const BookPlace Middle{Book, 2, 5};

using Kind = TurnGestureAction::Kind;

// One input to the gesture. Press and RightPress differ only in the first argument that Feed
// passes to Press.
struct Event {
    enum Type { Press, RightPress, Move, Release, ForwardKey, BackwardKey, OtherKey, Jump } What;
    int X = 0, Y = 0;  // Jump: X is the spread
};

struct GestureCase {
    const char* Name;
    std::vector<Event> Events;
    // The same place is passed with every event of the case.
    BookPlace Place;
    // The action of the last event.
    Kind What;
    // Corner, At, Released and Release are compared with the corresponding fields of the final
    // action only.
    PageCorner Corner;
    // For a Jump, the expected target spread sits in At's x and y is ignored. For other kinds, At
    // is compared whole, and it is empty where the action carries no point.
    QPoint At;
    // Set when the final action reports the end of a press. A release reports this even when
    // nothing turns, as in ReleaseWithoutACornerRests.
    bool Released;
    ReleaseAction::Kind Release;
};

// Maps one table event to exactly one gesture call and returns that call's action. The trailing
// default is reached only for a value outside the enum.
TurnGestureAction Feed(TTurnGesture& gesture, const Event& e, const BookPlace& place)
{
    const QPoint at(e.X, e.Y);
    switch (e.What) {
    case Event::Press:
        return gesture.Press(true, at, place);
    case Event::RightPress:
        return gesture.Press(false, at, place);
    case Event::Move:
        return gesture.Move(at, place);
    case Event::Release:
        return gesture.Release(at, place);
    case Event::ForwardKey:
        return gesture.Key(TurnKey::Forward, place);
    case Event::BackwardKey:
        return gesture.Key(TurnKey::Backward, place);
    case Event::OtherKey:
        return gesture.Key(TurnKey::Other, place);
    case Event::Jump:
        // Jump is static, so a jump in the middle of a drag cannot alter the drag;
        // DragGoesOnAfterAJump depends on this.
        return TTurnGesture::Jump(e.X, place);
    }
    return {};
}

class GestureTable : public ::testing::TestWithParam<GestureCase> { };

// Actions of earlier events are overwritten without being checked; only the last one is compared.
TEST_P(GestureTable, LastEventActs)
{
    const GestureCase& c = GetParam();
    TTurnGesture gesture;
    TurnGestureAction action;
    for (const Event& e : c.Events)
        action = Feed(gesture, e, c.Place);
    EXPECT_EQ(action.What, c.What);
    EXPECT_EQ(action.Corner, c.Corner);
    EXPECT_EQ(action.Released, c.Released);
    EXPECT_EQ(action.Release.What, c.Release);
    if (c.What == Kind::Jump)
        EXPECT_EQ(action.Target, c.At.x());
    else
        EXPECT_EQ(action.At, c.At);
}

// Short aliases used by the table rows below.
constexpr PageCorner NoCorner = PageCorner::None;
constexpr PageCorner BR = PageCorner::BottomRight;
constexpr PageCorner TR = PageCorner::TopRight;
constexpr PageCorner TL = PageCorner::TopLeft;
constexpr ReleaseAction::Kind NoRelease = ReleaseAction::None;

// Each Name becomes the test's name suffix, so names must be unique and made of letters, digits
// and underscores. (900, 670) and (905, 610) both lie inside the bottom-right square. The first is
// 12 and 13 px from the corner (912, 683), the second 7 and 73, and only the first peeks. (512,
// 700) lies below the book's bottom edge at y 683. Of the two drag releases, (200, 400) lies left
// of the book's middle at x 512 and (700, 400) right of it. A click in a quarter expects (902,
// 673), 10 px in from the corner on each axis.
INSTANTIATE_TEST_SUITE_P(Pointer, GestureTable,
    ::testing::Values(GestureCase{"PeekOnTheDiagonal", {{Event::Move, 900, 670}}, Middle, Kind::Peek, BR, {900, 670},
                          false, NoRelease},
        GestureCase{
            "NoPeekOffTheDiagonal", {{Event::Move, 905, 610}}, Middle, Kind::None, NoCorner, {}, false, NoRelease},
        GestureCase{"QuarterRests", {{Event::Move, 900, 670}, {Event::Move, 600, 500}}, Middle, Kind::Rest, NoCorner,
            {}, false, NoRelease},
        GestureCase{"NoZoneRests", {{Event::Move, 512, 700}}, Middle, Kind::Rest, NoCorner, {}, false, NoRelease},
        GestureCase{
            "PressOnACorner", {{Event::Press, 900, 670}}, Middle, Kind::StartTurn, BR, {900, 670}, false, NoRelease},
        GestureCase{"DragSteps", {{Event::Press, 900, 670}, {Event::Move, 700, 500}}, Middle, Kind::Step, BR,
            {700, 500}, false, NoRelease},
        GestureCase{"ReleasePastTheQuarterFinishes",
            {{Event::Press, 900, 670}, {Event::Move, 200, 400}, {Event::Release, 200, 400}}, Middle, Kind::Finish, BR,
            {200, 400}, true, ReleaseAction::CompleteTurn},
        GestureCase{"ReleaseShortFallsBack", {{Event::Press, 900, 670}, {Event::Release, 700, 400}}, Middle,
            Kind::FallBack, BR, {700, 400}, true, ReleaseAction::FallBack},
        GestureCase{"ReleaseInTheSquareTurnsByItself", {{Event::Press, 900, 670}, {Event::Release, 890, 660}}, Middle,
            Kind::Finish, BR, {890, 660}, true, ReleaseAction::AutomaticTurn},
        GestureCase{"ClickInAQuarterTurnsFromTheGrabPoint", {{Event::Press, 600, 500}}, Middle, Kind::Finish, BR,
            {902, 673}, true, ReleaseAction::AutomaticTurn},
        GestureCase{"ClickInAQuarterOnTheBackCoverDoesNothing", {{Event::Press, 600, 500}}, BookPlace{Book, 4, 5},
            Kind::None, NoCorner, {}, false, NoRelease},
        GestureCase{"DragFromNoCornerStepsWithout", {{Event::Press, 512, 700}, {Event::Move, 700, 500}}, Middle,
            Kind::Step, NoCorner, {700, 500}, false, NoRelease},
        GestureCase{"ReleaseWithoutACornerRests", {{Event::Press, 512, 700}, {Event::Release, 900, 670}}, Middle,
            Kind::Rest, NoCorner, {}, true, NoRelease},
        GestureCase{"RightPressDoesNotDrag", {{Event::RightPress, 900, 670}, {Event::Move, 900, 670}}, Middle,
            Kind::Peek, BR, {900, 670}, false, NoRelease},
        GestureCase{"ReleaseEndsTheDrag",
            {{Event::Press, 900, 670}, {Event::Release, 700, 400}, {Event::Move, 512, 700}}, Middle, Kind::Rest,
            NoCorner, {}, false, NoRelease},
        // Level with the top edge no peek shows, but the corner stays held: a
        // release there turns the page.
        GestureCase{"LevelWithTheEdgeKeepsTheCorner", {{Event::Move, 900, 83}, {Event::Release, 900, 83}}, Middle,
            Kind::Finish, TR, {900, 83}, true, ReleaseAction::AutomaticTurn},
        GestureCase{"AnyKeyDropsTheHeldCorner", {{Event::Move, 900, 83}, {Event::OtherKey}, {Event::Release, 900, 83}},
            Middle, Kind::Rest, NoCorner, {}, true, NoRelease}),
    [](const auto& info) { return info.param.Name; });

// Spreads run from 0 to count - 1, so 4 is the back cover of a five-spread book. A jump to 9
// expects target 4, a jump to the current spread 2 returns None, and At {4, 0} stands for target
// 4.
INSTANTIATE_TEST_SUITE_P(KeysAndJumps, GestureTable,
    ::testing::Values(GestureCase{"ForwardKeyOnTheBackCover", {{Event::ForwardKey}}, BookPlace{Book, 4, 5}, Kind::None,
                          NoCorner, {}, false, NoRelease},
        GestureCase{"BackwardKeyOnTheFrontCover", {{Event::BackwardKey}}, BookPlace{Book, 0, 5}, Kind::None, NoCorner,
            {}, false, NoRelease},
        GestureCase{"KeyInABookOfOneSpread", {{Event::ForwardKey}}, BookPlace{Book, 0, 1}, Kind::None, NoCorner, {},
            false, NoRelease},
        GestureCase{"JumpDuringADrag", {{Event::Press, 900, 670}, {Event::Jump, 4}}, Middle, Kind::Jump, NoCorner,
            {4, 0}, false, NoRelease},
        GestureCase{"DragGoesOnAfterAJump", {{Event::Press, 900, 670}, {Event::Jump, 4}, {Event::Move, 600, 450}},
            Middle, Kind::Step, BR, {600, 450}, false, NoRelease},
        GestureCase{
            "JumpBeyondTheEndIsClamped", {{Event::Jump, 9}}, Middle, Kind::Jump, NoCorner, {4, 0}, false, NoRelease},
        GestureCase{"JumpToTheCurrentSpread", {{Event::Jump, 2}}, Middle, Kind::None, NoCorner, {}, false, NoRelease}),
    [](const auto& info) { return info.param.Name; });

// A key releases one of its direction's two corners at that corner's grab
// point, as a click on the corner square does; both corners come up.
TEST(TurnGestureKeys, TurnFromEitherCornerOfTheirDirection)
{
    // First and Second are the two corners a key of that direction may pick. Forward is the
    // direction the release must report.
    struct KeyCase {
        TurnKey Key;
        PageCorner First, Second;
        bool Forward;
    };
    for (const KeyCase& c :
        {KeyCase{TurnKey::Forward, BR, TR, true}, KeyCase{TurnKey::Backward, TL, PageCorner::BottomLeft, false}}) {
        // One gesture serves all 40 keys, and each key must finish at once, leaving the gesture
        // ready for the next.
        TTurnGesture gesture;
        // A fixed seed makes the sequence of picks the same on every run.
        gesture.Seed(7);
        int first = 0, second = 0;
        for (int i = 0; i < 40; ++i) {
            const TurnGestureAction action = gesture.Key(c.Key, Middle);
            ASSERT_EQ(action.What, Kind::Finish);
            EXPECT_TRUE(action.Released);
            EXPECT_EQ(action.Release.What, ReleaseAction::AutomaticTurn);
            EXPECT_EQ(action.Release.Forward, c.Forward);
            EXPECT_EQ(action.At, GrabPoint(Book, action.Corner));
            first += action.Corner == c.First;
            second += action.Corner == c.Second;
        }
        // The counts adding up to 40 shows that no key picked a corner outside its direction. Each
        // count above zero shows that both corners were picked.
        EXPECT_EQ(first + second, 40);
        EXPECT_GT(first, 0);
        EXPECT_GT(second, 0);
    }
}

}  // namespace
