// Navigation and input of the book window: peeking under a corner, dragging
// it, clicks on corners and window quarters, the turn keys, and the spread
// moves.

#include "shell/Navigation.h"

#include "plan/CorvanPlan.h"
#include "platform/audio/Sound.h"
#include "platform/files/FileServices.h"
#include "render/PageCorner.h"
#include "render/Rounding.h"
#include "render/SpreadIndex.h"
#include "shell/FrameLog.h"
#include "shell/FramePacer.h"
#include "shell/GeneralHandler.h"
#include "shell/Unit1.h"

#include <QMouseEvent>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace {

// Side of the square at each spread corner that InCornerSquare tests.
constexpr int CornerSize = CornerSquareSize;

// A square zone's code is the corner's own value and a quarter zone's is that value plus 10;
// CornerOf recovers the corner from either by the remainder of 10, which holds while corner values
// stay below 10.
HotZoneCode SquareZone(PageCorner corner)
{
    return static_cast<HotZoneCode>(static_cast<int>(corner));
}

HotZoneCode QuarterZone(PageCorner corner)
{
    return static_cast<HotZoneCode>(10 + static_cast<int>(corner));
}

// The corner whose turn ends where this corner's turn falls back to.
PageCorner MirroredCorner(PageCorner corner)
{
    // TopRight and TopLeft swap, BottomLeft maps to BottomRight, and BottomRight or any other
    // value to BottomLeft.
    switch (corner) {
    case PageCorner::TopRight:
        return PageCorner::TopLeft;
    case PageCorner::TopLeft:
        return PageCorner::TopRight;
    case PageCorner::BottomLeft:
        return PageCorner::BottomRight;
    default:
        return PageCorner::BottomLeft;
    }
}

}  // namespace

PageCorner CornerOf(HotZoneCode Zone)
{
    return static_cast<PageCorner>(static_cast<int>(Zone) % 10);
}

bool IsQuarter(HotZoneCode Zone)
{
    return static_cast<int>(Zone) > 10;
}

// Each square is half-open: with BookLeft 0, SpreadWidth 800 and a CornerSize of 40, say, X from
// 760 to 799 is on the right and X = 800 is outside. A spread narrower than two squares lets the
// left and right tests both hold.
bool InCornerSquare(const BookGeometry& Book, PageCorner Corner, int X, int Y)
{
    const int L = Book.BookLeft;
    const int T = Book.BookTop;
    const bool left = L <= X && X < L + CornerSize;
    const bool right = L + Book.SpreadWidth - CornerSize <= X && X < L + Book.SpreadWidth;
    const bool top = T <= Y && Y < T + CornerSize;
    const bool bottom = T + Book.SpreadHeight - CornerSize <= Y && Y < T + Book.SpreadHeight;
    switch (Corner) {
    case PageCorner::BottomRight:
        return right && bottom;
    case PageCorner::TopRight:
        return right && top;
    case PageCorner::TopLeft:
        return left && top;
    case PageCorner::BottomLeft:
        return left && bottom;
    default:
        return false;
    }
}

// Corner squares win over quarters and are tried in the fixed order TopLeft, BottomLeft, TopRight,
// BottomRight. The quarter tests are strict, so a point on either midline, such as X = 400 for
// BookLeft 0 and SpreadWidth 800, gets no zone. A book of fewer than two pages never has one, and
// no backward corner is offered on the first spread nor a forward one on the last.
HotZoneCode HotZoneOf(const BookGeometry& Book, int CurrentPage, int PageCount, int X, int Y)
{
    if (PageCount < 2)
        return HotZoneCode::None;
    HotZoneCode zone = HotZoneCode::None;
    for (const PageCorner corner :
        {PageCorner::TopLeft, PageCorner::BottomLeft, PageCorner::TopRight, PageCorner::BottomRight}) {
        if (InCornerSquare(Book, corner, X, Y)) {
            zone = SquareZone(corner);
            break;
        }
    }
    if (zone == HotZoneCode::None) {
        const int MX = Book.BookLeft + Book.SpreadWidth / 2;
        const int MY = Book.BookTop + Book.SpreadHeight / 2;
        if (X > MX && Y > MY)
            zone = QuarterZone(PageCorner::BottomRight);
        else if (X > MX && Y < MY)
            zone = QuarterZone(PageCorner::TopRight);
        else if (X < MX && Y < MY)
            zone = QuarterZone(PageCorner::TopLeft);
        else if (X < MX && Y > MY)
            zone = QuarterZone(PageCorner::BottomLeft);
    }
    const PageCorner corner = CornerOf(zone);
    if ((CurrentPage == 0 && TurnsBackward(corner)) || (CurrentPage == PageCount - 1 && TurnsForward(corner)))
        return HotZoneCode::None;
    return zone;
}

// The point 10 pixels in from the corner on both axes.
QPoint GrabPoint(const BookGeometry& Book, PageCorner Corner)
{
    const int L = Book.BookLeft, T = Book.BookTop, W = Book.SpreadWidth, H = Book.SpreadHeight;
    switch (Corner) {
    case PageCorner::BottomRight:
        return {L + W - 10, T + H - 10};
    case PageCorner::TopRight:
        return {L + W - 10, T + 10};
    case PageCorner::TopLeft:
        return {L + 10, T + 10};
    default:
        return {L + 10, T + H - 10};
    }
}

// The control lies a third of the spread in from the side the corner ends on. Integer division
// truncates before multiplying: for SpreadHeight 500 the bottom control is at T + 83 * 5 = T +
// 415, not T + 416.
QPoint TurnControlPoint(const BookGeometry& Book, PageCorner Corner)
{
    const int L = Book.BookLeft, T = Book.BookTop, W = Book.SpreadWidth, H = Book.SpreadHeight;
    switch (Corner) {
    case PageCorner::BottomRight:
        return {L + W / 3, T + (H / 6) * 5};
    case PageCorner::TopRight:
        return {L + W / 3, T + H / 6};
    case PageCorner::TopLeft:
        return {L + (W / 3) * 2, T + H / 6};
    default:
        return {L + (W / 3) * 2, T + (H / 6) * 5};
    }
}

// A turning corner lands on the opposite side of the spread, inset by PageInsetX and PageInsetY:
// BottomRight ends at (L + IX, T + H - IY).
QPoint CompletedTurnEnd(const BookGeometry& Book, PageCorner Corner)
{
    const int L = Book.BookLeft, T = Book.BookTop, W = Book.SpreadWidth, H = Book.SpreadHeight;
    const int IX = Book.PageInsetX, IY = Book.PageInsetY;
    switch (Corner) {
    case PageCorner::BottomRight:
        return {L + IX, T + H - IY};
    case PageCorner::TopRight:
        return {L + IX, T + IY};
    case PageCorner::TopLeft:
        return {L + W - IX, T + IY};
    default:
        return {L + W - IX, T + H - IY};
    }
}

// A released BottomRight turn, for example, ends where a BottomLeft turn completes, at (L + W -
// IX, T + H - IY), back on its own side.
QPoint AbandonedTurnEnd(const BookGeometry& Book, PageCorner Corner)
{
    // The sheet falls back to where the other direction's turn ends.
    return CompletedTurnEnd(Book, MirroredCorner(Corner));
}

// The exact spread corner, with no inset; PeekShown measures the pointer from here.
QPoint CornerPoint(const BookGeometry& Book, PageCorner Corner)
{
    const int L = Book.BookLeft, T = Book.BookTop, W = Book.SpreadWidth, H = Book.SpreadHeight;
    switch (Corner) {
    case PageCorner::BottomRight:
        return {L + W, T + H};
    case PageCorner::TopRight:
        return {L + W, T};
    case PageCorner::TopLeft:
        return {L, T};
    default:
        return {L, T + H};
    }
}

// The pointer must lie in a wedge about the corner's diagonal. With the corner at (800, 600):
// (760, 580) gives dx 40, dy 20 and shows; (700, 590) gives dx 100, dy 10 and does not; a point
// level with the corner (dy 0) never does. The 64-bit differences cannot overflow.
bool PeekShown(const BookGeometry& Book, PageCorner Corner, int X, int Y)
{
    const QPoint corner = CornerPoint(Book, Corner);
    const long long dx = std::llabs(static_cast<long long>(X) - corner.x());
    const long long dy = std::llabs(static_cast<long long>(Y) - corner.y());
    // 0.5 <= dx / dy <= 2 without the division.
    return dy != 0 && dy <= 2 * dx && dx <= 2 * dy;
}

// A non-turn corner yields the default-constructed action. A release back inside the grabbed
// corner's square starts an automatic turn bending through the control point; elsewhere the turn
// completes only past a quarter of the spread on the far side. With BookLeft 0 and SpreadWidth 800
// a forward turn completes for X < 200 and a backward one for X > 600; otherwise the sheet falls
// back. Outside the square Control equals Finish.
ReleaseAction DecideRelease(const BookGeometry& Book, PageCorner Corner, int X, int Y)
{
    ReleaseAction action;
    if (!IsTurnCorner(Corner))
        return action;
    action.Forward = TurnsForward(Corner);
    if (InCornerSquare(Book, Corner, X, Y)) {
        action.What = ReleaseAction::AutomaticTurn;
        action.Control = TurnControlPoint(Book, Corner);
        action.Finish = CompletedTurnEnd(Book, Corner);
        return action;
    }
    const int L = Book.BookLeft, W = Book.SpreadWidth;
    const bool completes = action.Forward ? X < L + W / 4 : X > L + (W / 4) * 3;
    action.What = completes ? ReleaseAction::CompleteTurn : ReleaseAction::FallBack;
    action.Finish = completes ? CompletedTurnEnd(Book, Corner) : AbandonedTurnEnd(Book, Corner);
    action.Control = action.Finish;
    return action;
}

// The corner follows A t² + B t + Start, which is Start at t = 0 and Finish at t = 1; the 64-bit
// terms keep 2(F - 2C + S) from overflowing int. K grows with the square root of the length of A:
// |A| = 400 gives K = 200, so t starts at 0.005 and, with 20 steps, rises by 201/200/20, about
// 0.05, per frame. Steps + 1 computed points go to Frame, then Finish itself.
void TurnPath(QPoint Start, QPoint Control, QPoint Finish, int Steps, const std::function<void(QPoint)>& Frame)
{
    const long long ax = 2LL * (Finish.x() - 2LL * Control.x() + Start.x());
    const long long ay = 2LL * (Finish.y() - 2LL * Control.y() + Start.y());
    const double Ax = static_cast<double>(ax);
    const double Ay = static_cast<double>(ay);
    const double Bx = (Finish.x() - Start.x()) - Ax;
    const double By = (Finish.y() - Start.y()) - Ay;
    const auto Len = static_cast<long long>(std::trunc(std::sqrt(Ax * Ax + Ay * Ay)));
    const auto K = static_cast<long long>(std::trunc(std::sqrt(static_cast<double>(Len) * 100)));
    // Without a bend (K = 0) or without steps the formulas divide by zero:
    // the corner goes straight to Finish.
    if (K > 0 && Steps > 0) {
        double t = 1.0 / static_cast<double>(K);
        const double dt = (static_cast<double>(K) + 1) * (1.0 / static_cast<double>(K)) / Steps;
        for (int i = 0; i <= Steps; ++i) {
            Frame(
                QPoint(RoundHalfEven(Ax * t * t + Bx * t + Start.x()), RoundHalfEven(Ay * t * t + By * t + Start.y())));
            t += dt;
        }
    }
    Frame(Finish);
}

// The same-page test comes before clamping, so an index past the end while on the last spread
// still yields that spread. Out-of-range indexes clamp: -3 becomes 0, and 12 with ten pages
// becomes 9. With PageCount 0 the result is 0.
std::optional<int> JumpTarget(int Index, int CurrentPage, int PageCount)
{
    if (Index == CurrentPage)
        return std::nullopt;
    if (Index >= PageCount)
        Index = PageCount - 1;
    if (Index < 0)
        Index = 0;
    return Index;
}

// --- The book window's handlers -------------------------------------------------

void TFrm_Main::ShowPages(bool visible)
{
    if (Hidden_pages)
        Hidden_pages->setVisible(visible);
}

// Each gesture call gets a fresh snapshot of the geometry, the spread index and the page count.
BookPlace TFrm_Main::Place() const
{
    return {Geometry, CurrentPage, PageCount};
}

// The gesture learns only whether the press is of the left button; every other button arrives as
// the same case.
void TFrm_Main::FormMouseDown(Qt::MouseButton Button, int X, int Y)
{
    CarryOut(FGesture.Press(Button == Qt::LeftButton, QPoint(X, Y), Place()));
}

void TFrm_Main::FormMouseMove(int X, int Y)
{
    CarryOut(FGesture.Move(QPoint(X, Y), Place()));
}

void TFrm_Main::FormMouseUp(Qt::MouseButton, int X, int Y)
{
    CarryOut(FGesture.Release(QPoint(X, Y), Place()));
}

namespace {

// Left, Up and PageUp map to Forward and their opposites to Backward; any other key is Other and
// still reaches the gesture.
TurnKey TurnKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return TurnKey::Forward;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return TurnKey::Backward;
    default:
        return TurnKey::Other;
    }
}

}  // namespace

void TFrm_Main::FormKeyDown(int Key)
{
    // The key time is noted before the gesture acts, so the external log can measure the delay to
    // the first "frame" note.
    NoteFrameEvent("key");
    CarryOut(FGesture.Key(TurnKeyOf(Key), Place()));
}

// A released pointer is ungrabbed and the live page hidden before any action. Rest and FallBack
// fall through to the shared tail that shows the page, draws the current spread and starts the
// rest countdown; Jump draws by itself but leaves the page hidden, and None or StartTurn change
// nothing.
void TFrm_Main::CarryOut(const TurnGestureAction& action)
{
    if (action.Released) {
        if (mouseGrabber() == this)
            releaseMouse();
        ShowPages(false);
    }
    switch (action.What) {
    case TurnGestureAction::None:
    case TurnGestureAction::StartTurn:
        return;
    case TurnGestureAction::Rest:
        break;
    case TurnGestureAction::Peek:
        // Hidden so the curled corner is not drawn beneath the live page.
        ShowPages(false);
        MoveOneStep(action.Corner, action.At.x(), action.At.y(), true);
        return;
    case TurnGestureAction::Step:
        if (IsTurnCorner(action.Corner) && Hidden_pages && Hidden_pages->isVisible()) {
            // A drag pressed on the live page, with no peek before it, would
            // curl the corner beneath the page. Hidden, the page no longer
            // hears the release: the window takes the pointer until then.
            ShowPages(false);
            grabMouse();
        }
        MoveOneStep(action.Corner, action.At.x(), action.At.y(), true);
        return;
    case TurnGestureAction::FallBack:
        // Control and Finish are the same point, so the sheet returns along the line through the
        // release point and its end.
        AnimateTurn(action.Corner, action.At, action.Release.Finish, action.Release.Finish, TurnSteps);
        break;
    case TurnGestureAction::Finish:
        TurnOver(action);
        return;
    case TurnGestureAction::Jump:
        LastMove = SpreadMove::StartOrJump;
        CurrentPage = action.Target;
        PreparePages();
        BookDraw(BookDrawMode::Current);
        ReleaseWorkBuffersAtRest();
        return;
    }
    ShowPages(true);
    BookDraw(BookDrawMode::Current);
    ReleaseWorkBuffersAtRest();
}

// An automatic turn ends on the new spread drawn as the sheet left it; a
// dragged one that completes shows the spread once it is current.
void TFrm_Main::TurnOver(const TurnGestureAction& action)
{
    const ReleaseAction& release = action.Release;
    PlayTurnSound();
    const bool automatic = release.What == ReleaseAction::AutomaticTurn;
    // An automatic turn bends through the control point; a dragged one runs along a line to the
    // end.
    AnimateTurn(action.Corner, action.At, automatic ? release.Control : release.Finish, release.Finish, TurnSteps);
    // Drawn before the index moves, while CurrentPage still names the spread being turned.
    if (automatic)
        BookDraw(release.Forward ? BookDrawMode::Next : BookDrawMode::Previous);
    // The index changes only after the animation, since every frame is drawn for the spread being
    // turned.
    if (release.Forward)
        PageNext();
    else
        PagePrev();
    ShowPages(true);
    if (!automatic)
        BookDraw(BookDrawMode::Current);
    ReleaseWorkBuffersAtRest();
}

// Every frame is shown and the frames are paced to the display's refresh, so
// the turn speeds look the same on any machine.
void TFrm_Main::AnimateTurn(PageCorner Corner, QPoint Start, QPoint Control, QPoint Finish, int Steps)
{
    // Without a screen the rate 0 falls back to 60 Hz. The pacer is made before the first frame,
    // so the frames are timed from here.
    TFramePacer pacer(TFramePacer::RefreshInterval(screen() ? screen()->refreshRate() : 0.0));
    TurnPath(Start, Control, Finish, Steps, [&](QPoint p) {
        // Animation frames skip smooth rotation, unlike the steps of a peek or a drag.
        MoveOneStep(Corner, p.x(), p.y(), false);
        NoteFrameEvent("frame");
        pacer.FrameShown();
    });
}

void TFrm_Main::PagePrev()
{
    RenderNeighboursIfDue();
    LastMove = SpreadMove::Backward;
    CurrentPage = PrevSpreadIndex(CurrentPage, PageCount);
    PreparePages();
}

void TFrm_Main::PageNext()
{
    RenderNeighboursIfDue();
    LastMove = SpreadMove::Forward;
    CurrentPage = NextSpreadIndex(CurrentPage, PageCount);
    PreparePages();
}

void TFrm_Main::GotoPage(int Index)
{
    // Without a jump the pages come back with the next pointer move outside the corners.
    ShowPages(false);
    CarryOut(TTurnGesture::Jump(Index, Place()));
}

void TFrm_Main::MoveOneStep(PageCorner Corner, int X, int Y, bool UseSmoothRotation)
{
    // Nothing is drawn until pages are held, nor for an empty book.
    if (!FPages.Holds() || PageCount < 1)
        return;
    // Cancels the countdown that ReleaseWorkBuffersAtRest started, so the turn keeps its buffers.
    FRestTimer.stop();
    RenderNeighboursIfDue();
    const TurnImages images = FPages.TurnBuffers(size());
    const TurnSheet sheet{Corner, CurrentPage, PageCount, !TransparentColor()};
    const TurnStepResult shown = FTurnStep.MoveOneStep(images, Geometry, sheet, WindowImage(), X, Y, UseSmoothRotation);
    // A step that was not presented, or presented an empty image, leaves the window as it is.
    if (shown.Frame == TurnFrame::Presented && !shown.Presented.isEmpty())
        ShowDrawnImage(shown.Presented);
}

void TFrm_Main::ReleaseWorkBuffersAtRest()
{
    // Starts the rest countdown of RestBeforeRelease rather than giving the buffers back now.
    FRestTimer.start(RestBeforeRelease);
}

void TFrm_Main::ReleaseWorkBuffers()
{
    FPages.GiveBackAtRest();
}

void TFrm_Main::PlayTurnSound()
{
    PlayBookSound(QStringLiteral("bookturn.wav"));
}

void TFrm_Main::PlayBookSound(const QString& name)
{
    // The sound is looked up in WorkingFolder whatever its case; a missing file plays nothing and
    // reports nothing.
    const QString file = FindFileIgnoringCase(WorkingFolder, name);
    if (!file.isEmpty())
        PlayWaveFile(file);
}

void TFrm_Main::mousePressEvent(QMouseEvent* event)
{
    // The point is taken before the guard; an exception from the gesture shows a message box
    // instead of unwinding through Qt.
    const QPoint p = event->position().toPoint();
    RunGuarded(this, [&] { FormMouseDown(event->button(), p.x(), p.y()); });
}

void TFrm_Main::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded(this, [&] { FormMouseMove(p.x(), p.y()); });
}

// Every button's release ends a peek or a drag, as the left one's does.
void TFrm_Main::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded(this, [&] { FormMouseUp(event->button(), p.x(), p.y()); });
}
