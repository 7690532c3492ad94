#pragma once
// The turn logic of the book window as plain functions of the book's place on
// the window: the active zones, the corner points of a turn, the decision
// taken when the button comes up, the path of an automatic turn and the
// spread index moves. The window's handlers (shell/Navigation.cpp) act on
// their answers.

#include <QPoint>

#include <functional>
#include <optional>

// The open book in window pixels, with the paper insets.
struct BookArea {
    int Left = 0;     // BookLeft
    int Top = 0;      // BookTop
    int Width = 0;    // SpreadWidth
    int Height = 0;   // SpreadHeight
    int InsetX = 10;  // PageInsetX
    int InsetY = 10;  // PageInsetY
};

// Zone codes: 1 to 4 the corner squares (bottom-right, top-right, top-left,
// bottom-left), 11 to 14 the window quarters in the same order, 0 none.
// Backward zones are 0 on the front cover, forward ones on the back cover; a
// book of fewer than two spreads has none.
[[nodiscard]] int HotZoneOf(const BookArea& Book, int CurrentPage, int PageCount, int X, int Y);
// Whether (X, Y) lies in the 80-pixel square of corner 1 to 4 (left and top
// edges included, right and bottom excluded).
[[nodiscard]] bool InCornerSquare(const BookArea& Book, int Corner, int X, int Y);

// Corner 1 to 4.
[[nodiscard]] QPoint GrabPoint(const BookArea& Book, int Corner);
[[nodiscard]] QPoint TurnControlPoint(const BookArea& Book, int Corner);
[[nodiscard]] QPoint CompletedTurnEnd(const BookArea& Book, int Corner);
[[nodiscard]] QPoint AbandonedTurnEnd(const BookArea& Book, int Corner);
// The book's own corner a peek is measured from.
[[nodiscard]] QPoint BookCorner(const BookArea& Book, int Corner);

// Whether a pointer in corner zone 1 to 4 lies near the corner's diagonal
// (0.5 <= dx / dy <= 2); never when dy is 0.
[[nodiscard]] bool PeekShown(const BookArea& Book, int Corner, int X, int Y);

// What releasing the button at (X, Y) does to a turn of corner 1 to 4.
struct ReleaseAction {
    enum Kind { None, AutomaticTurn, CompleteTurn, FallBack };
    Kind What = None;
    QPoint Control;  // of the animated path
    QPoint Finish;
    bool Forward = false;
    [[nodiscard]] bool TurnsPage() const { return What == AutomaticTurn || What == CompleteTurn; }
};
[[nodiscard]] ReleaseAction DecideRelease(const BookArea& Book, int Corner, int X, int Y);

// The frames of an automatic turn: Steps + 1 points along the parabola through
// Start, Control and Finish, then Finish itself, each coordinate rounded with
// halves to even. A path whose bend gives no step (K = 0) or Steps 0 goes to
// Finish at once: one frame.
void TurnPath(QPoint Start, QPoint Control, QPoint Finish, int Steps, const std::function<void(QPoint)>& Frame);

// Spread index moves; PageCount > 0.
[[nodiscard]] int NextSpread(int CurrentPage, int PageCount);  // wraps to 0 after the last
[[nodiscard]] int PrevSpread(int CurrentPage, int PageCount);  // wraps to the last before 0
// The spread a jump shows, clamped to the book, or nothing for the current one.
[[nodiscard]] std::optional<int> JumpTarget(int Index, int CurrentPage, int PageCount);
