#pragma once
// The turn gesture of the book window, without the window: pointer and key
// events come in, the actions the window carries out come out. It keeps
// which corner is held and whether the button is down; the book's place and
// position come with each event.

#include "render/BookGeometry.h"
#include "render/PageCorner.h"
#include "shell/Navigation.h"

#include <QPoint>

#include <cstdint>
#include <random>

// Where the book stands when an event comes.
struct BookPlace {
    BookGeometry Geometry;
    int CurrentPage = 0;
    int PageCount = 0;
};

// The turn keys: Left, Up and Page Up turn to the next spread, Right, Down
// and Page Down to the previous one.
enum class TurnKey : std::uint8_t { Other, Forward, Backward };

struct TurnGestureAction {
    enum Kind : std::uint8_t {
        None,  // nothing to do
        Rest,  // the live page shows the current spread again and the book rests
        Peek,  // the corner is lifted to At while the button is up
        StartTurn,  // the button went down on a corner: the drag that follows turns it
        Step,  // a drag frame with the corner lifted to At (a drag begun on no corner shows none)
        FallBack,  // the sheet falls back from At along Release, then the book rests
        Finish,  // the sheet turns over from At along Release and the spread changes
        Jump,  // the spread Target becomes current
    };
    Kind What = None;
    PageCorner Corner = PageCorner::None;
    QPoint At;
    // The button came up, or a click or key acts as if it did: the window lets
    // go of the pointer and hides the live page before anything else.
    bool Released = false;
    ReleaseAction Release;  // FallBack and Finish: the path and the direction
    int Target = 0;  // Jump
};

class TTurnGesture {
public:
    // The key turns take their corner at random from this seed on.
    void Seed(std::mt19937::result_type seed) { FRandom.seed(seed); }

    // Only the left button presses; a press in a window quarter turns at once
    // as a click on its corner square does.
    [[nodiscard]] TurnGestureAction Press(bool leftButton, QPoint at, const BookPlace& book);
    [[nodiscard]] TurnGestureAction Move(QPoint at, const BookPlace& book);
    // Every button's release ends a peek or a drag.
    [[nodiscard]] TurnGestureAction Release(QPoint at, const BookPlace& book);
    // A turn key releases one of the direction's two corners, drawn at
    // random, at its grab point; any key drops the corner held.
    [[nodiscard]] TurnGestureAction Key(TurnKey key, const BookPlace& book);
    // A jump to spread `index` (clamped to the book); none to the current
    // spread. A drag under way goes on over the new spread.
    [[nodiscard]] static TurnGestureAction Jump(int index, const BookPlace& book);

private:
    TurnGestureAction ReleaseCorner(PageCorner corner, QPoint at, const BookPlace& book);

    PageCorner FCorner = PageCorner::None;
    bool FDragging = false;
    std::mt19937 FRandom;
};
