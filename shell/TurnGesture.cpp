/*
 * Turns the book window's pointer and key events into actions for it to carry out, using the zone
 * and release rules of Navigation. Press, Move, Release and Key share FCorner and FDragging
 * between events. Each way a gesture ends (a release, a press in a quarter, a turn key) goes
 * through ReleaseCorner, which clears both and maps DecideRelease's kind onto Rest, FallBack or
 * Finish. Jump reads and changes no state.
 */
#include "shell/TurnGesture.h"

#include <optional>
#include <utility>

namespace {

// Released, Release and Target keep their defaults here; callers that need them set them
// afterwards.
TurnGestureAction Act(TurnGestureAction::Kind what, PageCorner corner = PageCorner::None, QPoint at = {})
{
    TurnGestureAction action;
    action.What = what;
    action.Corner = corner;
    action.At = at;
    return action;
}

}  // namespace

TurnGestureAction TTurnGesture::Press(bool leftButton, QPoint at, const BookPlace& book)
{
    if (!leftButton)
        return {};
    // Set even when the press lands on no corner, so later moves answer Step with Corner None.
    FDragging = true;
    const HotZoneCode zone = HotZoneOf(book.Geometry, book.CurrentPage, book.PageCount, at.x(), at.y());
    FCorner = CornerOf(zone);
    // The grab point stands in for the pointer, and ReleaseCorner clears FDragging again, so no
    // drag follows.
    if (IsQuarter(zone))
        return ReleaseCorner(FCorner, GrabPoint(book.Geometry, FCorner), book);
    return IsTurnCorner(FCorner) ? Act(TurnGestureAction::StartTurn, FCorner, at) : TurnGestureAction{};
}

TurnGestureAction TTurnGesture::Move(QPoint at, const BookPlace& book)
{
    // While the button is down, each move is a frame of the corner taken at the press, whatever
    // zone the pointer is in.
    if (FDragging)
        return Act(TurnGestureAction::Step, FCorner, at);
    const HotZoneCode zone = HotZoneOf(book.Geometry, book.CurrentPage, book.PageCount, at.x(), at.y());
    if (zone == HotZoneCode::None || IsQuarter(zone)) {
        FCorner = PageCorner::None;
        return Act(TurnGestureAction::Rest);
    }
    FCorner = CornerOf(zone);
    // Level with the corner's edge: no peek, and the corner stays held.
    if (at.y() == CornerPoint(book.Geometry, FCorner).y())
        return {};
    // Once the pointer leaves the corner's edge level, the corner is dropped before the peek test,
    // so a later release holds none.
    const PageCorner corner = std::exchange(FCorner, PageCorner::None);
    if (PeekShown(book.Geometry, corner, at.x(), at.y()))
        return Act(TurnGestureAction::Peek, corner, at);
    return {};
}

TurnGestureAction TTurnGesture::Release(QPoint at, const BookPlace& book)
{
    return ReleaseCorner(FCorner, at, book);
}

TurnGestureAction TTurnGesture::Key(TurnKey key, const BookPlace& book)
{
    FCorner = PageCorner::None;
    if (book.PageCount < 2)
        return {};  // no book open, or nothing to turn to
    std::uniform_int_distribution<int> either(0, 1);
    PageCorner corner = PageCorner::None;
    // Forward is refused on the last spread and backward on the front cover; e.g. PageCount 5 and
    // CurrentPage 4 gives no corner.
    if (key == TurnKey::Forward && book.CurrentPage != book.PageCount - 1)
        corner = either(FRandom) == 0 ? PageCorner::BottomRight : PageCorner::TopRight;
    else if (key == TurnKey::Backward && book.CurrentPage != 0)
        corner = either(FRandom) == 0 ? PageCorner::TopLeft : PageCorner::BottomLeft;
    if (corner == PageCorner::None)
        return {};
    return ReleaseCorner(corner, GrabPoint(book.Geometry, corner), book);
}

TurnGestureAction TTurnGesture::Jump(int index, const BookPlace& book)
{
    const std::optional<int> target = JumpTarget(index, book.CurrentPage, book.PageCount);
    if (!target)
        return {};
    TurnGestureAction action = Act(TurnGestureAction::Jump);
    action.Target = *target;
    return action;
}

// The button comes up with `corner` held at `at`: whatever it was, the
// gesture ends and no corner is held afterwards.
TurnGestureAction TTurnGesture::ReleaseCorner(PageCorner corner, QPoint at, const BookPlace& book)
{
    FDragging = false;
    FCorner = PageCorner::None;
    const ReleaseAction release = DecideRelease(book.Geometry, corner, at.x(), at.y());
    TurnGestureAction action;
    switch (release.What) {
    case ReleaseAction::None:
        action = Act(TurnGestureAction::Rest);
        break;
    case ReleaseAction::FallBack:
        action = Act(TurnGestureAction::FallBack, corner, at);
        break;
    case ReleaseAction::AutomaticTurn:
    case ReleaseAction::CompleteTurn:
        action = Act(TurnGestureAction::Finish, corner, at);
        break;
    }
    // Set for every kind, Rest included, so the window always lets go of the pointer.
    action.Released = true;
    action.Release = release;
    return action;
}
