// Navigation and input of the book window: peeking under a corner, dragging
// it, clicks on corners and window quarters, the turn keys, and the spread
// index moves.

#include "shell/Navigation.h"

#include "plan/CorvanPlan.h"
#include "platform/FileServices.h"
#include "platform/Sound.h"
#include "render/Bitmap32.h"
#include "render/ScaleRot.h"
#include "render/rotate_bitmap.h"
#include "shell/GeneralHandler.h"
#include "shell/Unit1.h"

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

// The side of a corner square.
constexpr int CornerSize = 80;

int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

bool InCornerSquare(const BookArea& Book, int Corner, int X, int Y)
{
    const int L = Book.Left;
    const int T = Book.Top;
    const bool left = L <= X && X < L + CornerSize;
    const bool right = L + Book.Width - CornerSize <= X && X < L + Book.Width;
    const bool top = T <= Y && Y < T + CornerSize;
    const bool bottom = T + Book.Height - CornerSize <= Y && Y < T + Book.Height;
    switch (Corner) {
    case 1:
        return right && bottom;
    case 2:
        return right && top;
    case 3:
        return left && top;
    case 4:
        return left && bottom;
    default:
        return false;
    }
}

int HotZoneOf(const BookArea& Book, int CurrentPage, int PageCount, int X, int Y)
{
    if (PageCount < 2)
        return 0;
    int zone = 0;
    for (const int corner : {3, 4, 2, 1}) {
        if (InCornerSquare(Book, corner, X, Y)) {
            zone = corner;
            break;
        }
    }
    if (zone == 0) {
        const int MX = Book.Left + Book.Width / 2;
        const int MY = Book.Top + Book.Height / 2;
        if (X > MX && Y > MY)
            zone = 11;
        else if (X > MX && Y < MY)
            zone = 12;
        else if (X < MX && Y < MY)
            zone = 13;
        else if (X < MX && Y > MY)
            zone = 14;
    }
    const int corner = zone % 10;
    const bool backward = corner == 3 || corner == 4;
    const bool forward = corner == 1 || corner == 2;
    if ((CurrentPage == 0 && backward) || (CurrentPage == PageCount - 1 && forward))
        return 0;
    return zone;
}

QPoint GrabPoint(const BookArea& Book, int Corner)
{
    const int L = Book.Left, T = Book.Top, W = Book.Width, H = Book.Height;
    switch (Corner) {
    case 1:
        return {L + W - 10, T + H - 10};
    case 2:
        return {L + W - 10, T + 10};
    case 3:
        return {L + 10, T + 10};
    default:
        return {L + 10, T + H - 10};
    }
}

QPoint TurnControlPoint(const BookArea& Book, int Corner)
{
    const int L = Book.Left, T = Book.Top, W = Book.Width, H = Book.Height;
    switch (Corner) {
    case 1:
        return {L + W / 3, T + (H / 6) * 5};
    case 2:
        return {L + W / 3, T + H / 6};
    case 3:
        return {L + (W / 3) * 2, T + H / 6};
    default:
        return {L + (W / 3) * 2, T + (H / 6) * 5};
    }
}

QPoint CompletedTurnEnd(const BookArea& Book, int Corner)
{
    const int L = Book.Left, T = Book.Top, W = Book.Width, H = Book.Height;
    switch (Corner) {
    case 1:
        return {L + Book.InsetX, T + H - Book.InsetY};
    case 2:
        return {L + Book.InsetX, T + Book.InsetY};
    case 3:
        return {L + W - Book.InsetX, T + Book.InsetY};
    default:
        return {L + W - Book.InsetX, T + H - Book.InsetY};
    }
}

QPoint AbandonedTurnEnd(const BookArea& Book, int Corner)
{
    // The sheet falls back to where the other direction's turn ends.
    static constexpr int Mirror[] = {0, 4, 3, 2, 1};
    return CompletedTurnEnd(Book, Mirror[Corner >= 1 && Corner <= 4 ? Corner : 1]);
}

QPoint BookCorner(const BookArea& Book, int Corner)
{
    const int L = Book.Left, T = Book.Top, W = Book.Width, H = Book.Height;
    switch (Corner) {
    case 1:
        return {L + W, T + H};
    case 2:
        return {L + W, T};
    case 3:
        return {L, T};
    default:
        return {L, T + H};
    }
}

bool PeekShown(const BookArea& Book, int Corner, int X, int Y)
{
    const QPoint corner = BookCorner(Book, Corner);
    const long long dx = std::llabs(static_cast<long long>(X) - corner.x());
    const long long dy = std::llabs(static_cast<long long>(Y) - corner.y());
    // 0.5 <= dx / dy <= 2 without the division.
    return dy != 0 && dy <= 2 * dx && dx <= 2 * dy;
}

ReleaseAction DecideRelease(const BookArea& Book, int Corner, int X, int Y)
{
    ReleaseAction action;
    if (Corner < 1 || Corner > 4)
        return action;
    action.Forward = Corner <= 2;
    if (InCornerSquare(Book, Corner, X, Y)) {
        action.What = ReleaseAction::AutomaticTurn;
        action.Control = TurnControlPoint(Book, Corner);
        action.Finish = CompletedTurnEnd(Book, Corner);
        return action;
    }
    const bool completes = action.Forward ? X < Book.Left + Book.Width / 4 : X > Book.Left + (Book.Width / 4) * 3;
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

int NextSpread(int CurrentPage, int PageCount)
{
    return CurrentPage + 1 >= PageCount ? 0 : CurrentPage + 1;
}

int PrevSpread(int CurrentPage, int PageCount)
{
    return CurrentPage - 1 < 0 ? PageCount - 1 : CurrentPage - 1;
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

BookArea TFrm_Main::Book() const
{
    return {BookLeft, BookTop, SpreadWidth, SpreadHeight, PageInsetX, PageInsetY};
}

void TFrm_Main::ShowPages(bool visible)
{
    if (Hidden_pages)
        Hidden_pages->setVisible(visible);
}

int TFrm_Main::HotZone(int X, int Y) const
{
    return HotZoneOf(Book(), CurrentPage, PageCount, X, Y);
}

void TFrm_Main::FormMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    FDragging = true;
    TurnCorner = HotZone(X, Y);
    if (TurnCorner <= 10)
        return;
    TurnCorner -= 10;
    const QPoint grab = GrabPoint(Book(), TurnCorner);
    FormMouseUp(Qt::LeftButton, grab.x(), grab.y());
}

void TFrm_Main::FormMouseMove(int X, int Y)
{
    if (FDragging) {
        MoveOneStep(X, Y, true);
        return;
    }
    TurnCorner = HotZone(X, Y);
    if (TurnCorner < 1 || TurnCorner > 4) {
        ShowPages(true);
        BookDraw(0);
        return;
    }
    const QPoint corner = BookCorner(Book(), TurnCorner);
    if (Y == corner.y())
        return;  // level with the corner's edge: no peek, the corner stays set
    if (PeekShown(Book(), TurnCorner, X, Y)) {
        ShowPages(false);
        MoveOneStep(X, Y, true);
    }
    TurnCorner = 0;
}

void TFrm_Main::FormMouseUp(Qt::MouseButton, int X, int Y)
{
    ShowPages(false);
    FDragging = false;
    const ReleaseAction action = DecideRelease(Book(), TurnCorner, X, Y);
    if (action.TurnsPage())
        PlayTurnSound();
    if (action.What == ReleaseAction::AutomaticTurn) {
        AnimateTurn(QPoint(X, Y), action.Control, action.Finish, TurnSteps);
        TurnCorner = 0;
        BookDraw(action.Forward ? 1 : 2);
        if (action.Forward)
            PageNext();
        else
            PagePrev();
        ShowPages(true);
        return;
    }
    if (action.What != ReleaseAction::None) {
        AnimateTurn(QPoint(X, Y), action.Finish, action.Finish, TurnSteps);
        if (action.What == ReleaseAction::CompleteTurn) {
            TurnCorner = 0;
            if (action.Forward)
                PageNext();
            else
                PagePrev();
        }
    }
    TurnCorner = 0;
    ShowPages(true);
    BookDraw(0);
}

void TFrm_Main::AnimateTurn(QPoint Start, QPoint Control, QPoint Finish, int Steps)
{
    TurnPath(Start, Control, Finish, Steps, [this](QPoint p) { MoveOneStep(p.x(), p.y(), false); });
}

void TFrm_Main::FormKeyDown(int Key)
{
    TurnCorner = 0;
    if (PageCount < 2)
        return;  // no book open, or nothing to turn to
    std::uniform_int_distribution<int> either(0, 1);
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (CurrentPage != PageCount - 1)
            TurnCorner = 1 + either(FRandom);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (CurrentPage != 0)
            TurnCorner = 3 + either(FRandom);
        break;
    default:
        break;
    }
    if (TurnCorner != 0) {
        const QPoint grab = GrabPoint(Book(), TurnCorner);
        FormMouseUp(Qt::LeftButton, grab.x(), grab.y());
    }
    TurnCorner = 0;
}

void TFrm_Main::PagePrev()
{
    LastMove = 1;
    CurrentPage = PrevSpread(CurrentPage, PageCount);
    PreparePages();
}

void TFrm_Main::PageNext()
{
    LastMove = 2;
    CurrentPage = NextSpread(CurrentPage, PageCount);
    PreparePages();
}

void TFrm_Main::GotoPage(int Index)
{
    ShowPages(false);
    const std::optional<int> target = JumpTarget(Index, CurrentPage, PageCount);
    if (!target)
        return;  // the pages come back with the next pointer move outside the corners
    LastMove = 0;
    CurrentPage = *target;
    PreparePages();
    BookDraw(0);
}

void TFrm_Main::MoveOneStep(int X, int Y, bool UseSmoothRotation)
{
    if (!Stretcher || !RotSrc32 || !BookBuffer || PageCount < 1)
        return;
    TurnImages images{PrevLeft.get(),    PrevRight.get(), CurLeft.get(),   CurRight.get(),
                      NextLeft.get(),    NextRight.get(), BookBuffer.get(), SheetBack.get(),
                      ScratchImage.get(), Stretcher.get(), RotSrc32.get()};
    TurnBook book;
    book.SpreadWidth = SpreadWidth;
    book.SpreadHeight = SpreadHeight;
    book.BookLeft = BookLeft;
    book.BookTop = BookTop;
    book.PageInsetX = PageInsetX;
    book.PageInsetY = PageInsetY;
    book.CurrentPage = CurrentPage;
    book.PageCount = PageCount;
    book.TurnCorner = TurnCorner;
    book.Background = !TransparentColor();
    if (FTurnStep.MoveOneStep(images, book, FWindowBitmap, X, Y, UseSmoothRotation) == TurnFrame::Presented &&
        !FTurnStep.Trace().Presented.isEmpty())
        ShowDrawnImage(FTurnStep.Trace().Presented);
}

void TFrm_Main::ScaleRot(Bitmap32& Src, Bitmap32& Dst, float Alpha)
{
    ::ScaleRot(Src, Dst, Alpha);
}

void TFrm_Main::PlayTurnSound()
{
    const QString file = FindFileIgnoringCase(WorkingFolder, QStringLiteral("bookturn.wav"));
    if (!file.isEmpty())
        PlayWaveFile(file);
}

// Every press on the page reaches the turn handling for now; links, which take
// their presses for themselves, are told apart here once pages report the
// object under the pointer.
void TFrm_Main::Hidden_pagesMouseDown(Qt::MouseButton Button, int X, int Y)
{
    FormMouseDown(Button, X + BookLeft, Y + BookTop);
}

void TFrm_Main::Hidden_pagesMouseMove(int X, int Y)
{
    FormMouseMove(X + BookLeft, Y + BookTop);
}

void TFrm_Main::Hidden_pagesMouseUp(Qt::MouseButton Button, int X, int Y)
{
    if (Button == Qt::LeftButton)
        FormMouseUp(Button, X + BookLeft, Y + BookTop);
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

void TFrm_Main::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    RunGuarded(this, [&] { FormMouseUp(event->button(), p.x(), p.y()); });
}
