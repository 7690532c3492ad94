#pragma once
// The turn logic of the book window as plain functions of the book's place on
// the window: the active zones, the corner points of a turn, the decision
// taken when the button comes up and the path of an automatic turn. The
// window's handlers (shell/Navigation.cpp) act on their answers.

#include "render/BookGeometry.h"
#include "render/PageCorner.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>

// What lies under a window point: a corner square (bottom-right, top-right,
// top-left, bottom-left) or the window quarter in the same order, numbered as
// the corners, the quarters 10 higher.
enum class HotZoneCode : std::uint8_t {
    None = 0,
    BottomRightCorner = 1,
    TopRightCorner = 2,
    TopLeftCorner = 3,
    BottomLeftCorner = 4,
    BottomRightQuarter = 11,
    TopRightQuarter = 12,
    TopLeftQuarter = 13,
    BottomLeftQuarter = 14,
};

// The corner a zone belongs to: a corner square's own, a quarter's corner.
[[nodiscard]] PageCorner CornerOf(HotZoneCode Zone);
[[nodiscard]] bool IsQuarter(HotZoneCode Zone);

// The zone of (X, Y). Backward zones are None on the front cover, forward
// ones on the back cover; a book of fewer than two spreads has none.
[[nodiscard]] HotZoneCode HotZoneOf(const BookGeometry& Book, int CurrentPage, int PageCount, int X, int Y);
// Whether (X, Y) lies in the 80-pixel square of the corner (left and top
// edges included, right and bottom excluded).
[[nodiscard]] bool InCornerSquare(const BookGeometry& Book, PageCorner Corner, int X, int Y);

[[nodiscard]] QPoint GrabPoint(const BookGeometry& Book, PageCorner Corner);
[[nodiscard]] QPoint TurnControlPoint(const BookGeometry& Book, PageCorner Corner);
[[nodiscard]] QPoint CompletedTurnEnd(const BookGeometry& Book, PageCorner Corner);
[[nodiscard]] QPoint AbandonedTurnEnd(const BookGeometry& Book, PageCorner Corner);
// The book's own corner a peek is measured from.
[[nodiscard]] QPoint CornerPoint(const BookGeometry& Book, PageCorner Corner);

// Whether a pointer in a corner zone lies near the corner's diagonal
// (0.5 <= dx / dy <= 2); never when dy is 0.
[[nodiscard]] bool PeekShown(const BookGeometry& Book, PageCorner Corner, int X, int Y);

// What releasing the button at (X, Y) does to a turn of the corner.
struct ReleaseAction {
    enum Kind { None, AutomaticTurn, CompleteTurn, FallBack };
    Kind What = None;
    QPoint Control;  // of the animated path
    QPoint Finish;
    bool Forward = false;
    [[nodiscard]] bool TurnsPage() const { return What == AutomaticTurn || What == CompleteTurn; }
};
[[nodiscard]] ReleaseAction DecideRelease(const BookGeometry& Book, PageCorner Corner, int X, int Y);

// The frames of an automatic turn: Steps + 1 points along the parabola through
// Start, Control and Finish, then Finish itself, each coordinate rounded with
// halves to even. A path whose bend gives no step (K = 0) or Steps 0 goes to
// Finish at once: one frame.
void TurnPath(QPoint Start, QPoint Control, QPoint Finish, int Steps, const std::function<void(QPoint)>& Frame);

// The spread a jump shows, clamped to the book, or nothing for the current one.
[[nodiscard]] std::optional<int> JumpTarget(int Index, int CurrentPage, int PageCount);
