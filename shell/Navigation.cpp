// Navigation and input of the book window: peeking under a corner, dragging
// it, clicks on corners and window quarters, the turn keys, and the spread
// moves.

#include "shell/Navigation.h"

#include "plan/CorvanPlan.h"
#include "platform/files/FileServices.h"
#include "platform/drawing/FreedMemory.h"
#include "platform/audio/Sound.h"
#include "render/Bitmap32.h"
#include "render/PageCorner.h"
#include "render/Rounding.h"
#include "render/ScaleRot.h"
#include "render/SpreadIndex.h"
#include "render/rotate_bitmap.h"
#include "shell/FrameLog.h"
#include "shell/FramePacer.h"
#include "shell/GeneralHandler.h"
#include "shell/Unit1.h"

#include <QMouseEvent>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int CornerSize = CornerSquareSize;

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

} // namespace

PageCorner CornerOf(HotZoneCode Zone)
{
    return static_cast<PageCorner>(static_cast<int>(Zone) % 10);
}

bool IsQuarter(HotZoneCode Zone)
{
    return static_cast<int>(Zone) > 10;
}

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

QPoint AbandonedTurnEnd(const BookGeometry& Book, PageCorner Corner)
{
    // The sheet falls back to where the other direction's turn ends.
    return CompletedTurnEnd(Book, MirroredCorner(Corner));
}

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

bool PeekShown(const BookGeometry& Book, PageCorner Corner, int X, int Y)
{
    const QPoint corner = CornerPoint(Book, Corner);
    const long long dx = std::llabs(static_cast<long long>(X) - corner.x());
    const long long dy = std::llabs(static_cast<long long>(Y) - corner.y());
    // 0.5 <= dx / dy <= 2 without the division.
    return dy != 0 && dy <= 2 * dx && dx <= 2 * dy;
}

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
            Frame(QPoint(RoundHalfEven(Ax * t * t + Bx * t + Start.x()), RoundHalfEven(Ay * t * t + By * t + Start.y())));
            t += dt;
        }
    }
    Frame(Finish);
}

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

HotZoneCode TFrm_Main::HotZone(int X, int Y) const
{
    return HotZoneOf(Geometry, CurrentPage, PageCount, X, Y);
}

void TFrm_Main::FormMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    FDragging = true;
    const HotZoneCode zone = HotZone(X, Y);
    TurnCorner = CornerOf(zone);
    if (!IsQuarter(zone))
        return;
    const QPoint grab = GrabPoint(Geometry, TurnCorner);
    FormMouseUp(Qt::LeftButton, grab.x(), grab.y());
}

void TFrm_Main::FormMouseMove(int X, int Y)
{
    if (FDragging) {
        if (TurnCorner != PageCorner::None && Hidden_pages && Hidden_pages->isVisible()) {
            // A drag pressed on the live page, with no peek before it, would
            // curl the corner beneath the page. Hidden, the page no longer
            // hears the release: the window takes the pointer until then.
            ShowPages(false);
            grabMouse();
        }
        MoveOneStep(X, Y, true);
        return;
    }
    const HotZoneCode zone = HotZone(X, Y);
    if (zone == HotZoneCode::None || IsQuarter(zone)) {
        TurnCorner = PageCorner::None;
        ShowPages(true);
        BookDraw(BookDrawMode::Current);
        ReleaseWorkBuffersAtRest();
        return;
    }
    TurnCorner = CornerOf(zone);
    const QPoint corner = CornerPoint(Geometry, TurnCorner);
    if (Y == corner.y())
        return;  // level with the corner's edge: no peek, the corner stays set
    if (PeekShown(Geometry, TurnCorner, X, Y)) {
        ShowPages(false);
        MoveOneStep(X, Y, true);
    }
    TurnCorner = PageCorner::None;
}

void TFrm_Main::FormMouseUp(Qt::MouseButton, int X, int Y)
{
    if (mouseGrabber() == this)
        releaseMouse();
    ShowPages(false);
    FDragging = false;
    const ReleaseAction action = DecideRelease(Geometry, TurnCorner, X, Y);
    if (action.TurnsPage())
        PlayTurnSound();
    if (action.What == ReleaseAction::AutomaticTurn) {
        AnimateTurn(QPoint(X, Y), action.Control, action.Finish, TurnSteps);
        TurnCorner = PageCorner::None;
        BookDraw(action.Forward ? BookDrawMode::Next : BookDrawMode::Previous);
        if (action.Forward)
            PageNext();
        else
            PagePrev();
        ShowPages(true);
        ReleaseWorkBuffersAtRest();
        return;
    }
    if (action.What != ReleaseAction::None) {
        AnimateTurn(QPoint(X, Y), action.Finish, action.Finish, TurnSteps);
        if (action.What == ReleaseAction::CompleteTurn) {
            TurnCorner = PageCorner::None;
            if (action.Forward)
                PageNext();
            else
                PagePrev();
        }
    }
    TurnCorner = PageCorner::None;
    ShowPages(true);
    BookDraw(BookDrawMode::Current);
    ReleaseWorkBuffersAtRest();
}

// Every frame is shown and the frames are paced to the display's refresh, so
// the turn speeds look the same on any machine.
void TFrm_Main::AnimateTurn(QPoint Start, QPoint Control, QPoint Finish, int Steps)
{
    TFramePacer pacer(TFramePacer::RefreshInterval(screen() ? screen()->refreshRate() : 0.0));
    TurnPath(Start, Control, Finish, Steps, [&](QPoint p) {
        MoveOneStep(p.x(), p.y(), false);
        NoteFrameEvent("frame");
        pacer.FrameShown();
    });
}

void TFrm_Main::FormKeyDown(int Key)
{
    NoteFrameEvent("key");
    TurnCorner = PageCorner::None;
    if (PageCount < 2)
        return;  // no book open, or nothing to turn to
    std::uniform_int_distribution<int> either(0, 1);
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (CurrentPage != PageCount - 1)
            TurnCorner = either(FRandom) == 0 ? PageCorner::BottomRight : PageCorner::TopRight;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (CurrentPage != 0)
            TurnCorner = either(FRandom) == 0 ? PageCorner::TopLeft : PageCorner::BottomLeft;
        break;
    default:
        break;
    }
    if (TurnCorner != PageCorner::None) {
        const QPoint grab = GrabPoint(Geometry, TurnCorner);
        FormMouseUp(Qt::LeftButton, grab.x(), grab.y());
    }
    TurnCorner = PageCorner::None;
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
    ShowPages(false);
    const std::optional<int> target = JumpTarget(Index, CurrentPage, PageCount);
    if (!target)
        return;  // the pages come back with the next pointer move outside the corners
    LastMove = SpreadMove::StartOrJump;
    CurrentPage = *target;
    PreparePages();
    BookDraw(BookDrawMode::Current);
    ReleaseWorkBuffersAtRest();
}

void TFrm_Main::MoveOneStep(int X, int Y, bool UseSmoothRotation)
{
    if (!Stretcher || !RotSrc32 || !BookBuffer || PageCount < 1)
        return;
    FRestTimer.stop();
    RenderNeighboursIfDue();
    if (BookBuffer->Width() != width() || BookBuffer->Height() != height())
        SizeBookBuffer();
    const TurnImages images{PrevLeft.get(),  PrevRight.get(),  CurLeft.get(),   CurRight.get(),
                            NextLeft.get(),  NextRight.get(),  BookBuffer.get(), SheetBack.get(),
                            Stretcher.get(), RotSrc32.get()};
    const TurnSheet sheet{TurnCorner, CurrentPage, PageCount, !TransparentColor()};
    const TurnStepResult shown = FTurnStep.MoveOneStep(images, Geometry, sheet, WindowImage(), X, Y, UseSmoothRotation);
    if (shown.Frame == TurnFrame::Presented && !shown.Presented.isEmpty())
        ShowDrawnImage(shown.Presented);
}

void TFrm_Main::ReleaseWorkBuffersAtRest()
{
    FRestTimer.start(RestBeforeRelease);
}

void TFrm_Main::ReleaseWorkBuffers()
{
    for (TBitmap* buffer : {BookBuffer.get(), SheetBack.get(), ScratchImage.get()}) {
        if (buffer && !buffer->Empty())
            buffer->SetSize(0, 0);
    }
    // A copy of SheetBack's pixels, made again once SheetBack is new.
    if (RotSrc32 && !RotSrc32->Empty())
        *RotSrc32 = Bitmap32();
    if (!FWindowImageGivenBack && !FWindowBitmap.Empty()) {
        FWindowBitmap.SetImage(QImage());
        FWindowImageGivenBack = true;
    }
    // What the turns and the spread renders freed is kept for reuse until now
    // (KeepFreedMemoryForReuse in main).
    ReturnFreedMemory();
}

void TFrm_Main::ScaleRot(Bitmap32& Src, Bitmap32& Dst, float Alpha)
{
    ::ScaleRot(Src, Dst, Alpha);
}

void TFrm_Main::PlayTurnSound()
{
    PlayBookSound(QStringLiteral("bookturn.wav"));
}

void TFrm_Main::PlayBookSound(const QString& name)
{
    const QString file = FindFileIgnoringCase(WorkingFolder, name);
    if (!file.isEmpty())
        PlayWaveFile(file);
}

void TFrm_Main::mousePressEvent(QMouseEvent* event)
{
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
