#include "render/TurnStep.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "render/Bitmap32.h"
#include "render/PolygonSpans.h"
#include "render/Rounding.h"
#include "render/TurnFrameCopies.h"
#include "render/TurnPrimitives.h"
#include "render/rotate_bitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <utility>

namespace {

// The sheet's back face cropped to the paper: (width - ix) x (height - 2 iy)
// pixels from (ix, iy) forward or (0, iy) backward, 32-bit as both rotations
// read it and the buffer they draw into.
// Read straight from the face, so the overlap of an in-place crop cannot arise.
bool CropBackFace(const TBitmap& face, bool forward, int ix, int iy, TBitmap& sheet)
{
    const int w = face.Width() - ix;
    const int h = face.Height() - 2 * iy;
    if (w <= 1 || h <= 1)
        return false;
    if (sheet.PixelFormat() != TPixelFormat::Bit32)
        sheet.SetPixelFormat(TPixelFormat::Bit32);
    sheet.SetSize(w, h);
    const int left = forward ? ix : 0;
    for (int y = 0; y < h; ++y)
        CopyPixelRun(face, left, y + iy, sheet, 0, y, w);
    return true;
}

// Whether the sheet that turns is a cover board, which has no insets.
bool CoverTurns(const TurnSheet& sheet, bool forward)
{
    const int page = sheet.CurrentPage;
    return (page == 0 && forward) || (page == 1 && !forward) || (page == sheet.PageCount - 1 && !forward)
        || (page == sheet.PageCount - 2 && forward);
}

QPoint WindowPoint(const FoldPoint& p, const BookGeometry& book)
{
    return {RoundHalfEven(p.X) + book.BookLeft, RoundHalfEven(p.Y) + book.BookTop};
}

// Where the turned corner lies in the rotated back face, by corner and by the
// turned corner's side of Pt6.
FoldPoint CornerOffset(PageCorner corner, const FoldPoint& pt4, const FoldPoint& pt6, double a, int sw, int sh, int iy)
{
    const double cs = std::abs(std::cos(a));
    const double sn = std::abs(std::sin(a));
    const double w1 = sw - 1;
    const double h1 = sh - 1;
    const bool above = pt4.Y < pt6.Y;
    const bool below = pt4.Y > pt6.Y;
    const bool left = pt4.X < pt6.X;
    const bool right = pt4.X > pt6.X;
    switch (corner) {
    case PageCorner::BottomRight:
        if (above && left)
            return {0, cs * h1};
        if (above && right)
            return {cs * w1, 0};
        return {sn * h1, cs * h1 + sn * w1};
    case PageCorner::TopRight:
        if (below && left)
            return {0, sn * w1};
        if (!below)
            return {cs * h1, 0};
        return {cs * w1, sn * w1 + cs * h1 - iy};
    case PageCorner::TopLeft:
        if (below && right)
            return {cs * w1 + sn * h1, sn * w1};
        if (below && left)
            return {sn * h1, sn * w1 + cs * h1};
        return {cs * w1, 0};
    default:
        if (above && right)
            return {sn * h1 + cs * w1, cs * h1};
        if (above && left)
            return {sn * h1, 0};
        return {cs * w1, sn * w1 + cs * h1};
    }
}

// Where the rotated back face goes: the flap polygon in window points and
// the blit's placement, by corner and by the turned corner's side of Pt6.
struct FlapBlit {
    std::array<QPoint, 4> Polygon{};
    int DX = 0, DY = 0, SX = 0, SY = 0;
};

FlapBlit PlaceFlap(
    const BookGeometry& book, PageCorner corner, const FoldPointTable& points, const FoldPoint& V, const FoldPoint& Off)
{
    const auto& pt = points.Pt;
    const int left = book.BookLeft;
    const int top = book.BookTop;
    const auto at = [&](int i) { return WindowPoint(pt[i], book); };
    FlapBlit flap;
    const bool aboveRight = pt[4].Y < pt[6].Y && pt[4].X > pt[6].X;
    const bool belowRight = pt[4].Y > pt[6].Y && pt[4].X > pt[6].X;
    if ((corner == PageCorner::BottomRight && aboveRight) || (corner == PageCorner::TopRight && belowRight)) {
        flap.Polygon = {at(6), at(4), at(7), at(8)};
        flap.DX = RoundHalfEven(pt[6].X) + left;
        if (corner == PageCorner::BottomRight) {
            flap.DY = top - RoundHalfEven(Off.Y);
            flap.SX = RoundHalfEven(Off.X + pt[6].X);
        } else {
            flap.DY = top;
            flap.SX = RoundHalfEven(V.X - (pt[4].X - pt[6].X));
            flap.SY = RoundHalfEven(pt[6].Y + Off.Y);
        }
    } else if (TurnsForward(corner)) {
        flap.Polygon = {at(4), at(8), at(7), at(6)};
        flap.DX = RoundHalfEven(pt[4].X < pt[8].X ? pt[4].X : pt[8].X) + left;
        flap.DY = RoundHalfEven(top - Off.Y);
    } else {
        flap.Polygon = {at(7), at(8), at(4), at(6)};
        flap.DY = RoundHalfEven(top - Off.Y);
        if (pt[6].X < pt[7].X) {
            flap.DX = RoundHalfEven(pt[6].X) + left;
            flap.SX = RoundHalfEven(pt[6].X + Off.X);
        } else {
            flap.DX = RoundHalfEven(left + pt[7].X);
            flap.SX = RoundHalfEven(pt[7].X + Off.X);
        }
    }
    return flap;
}

// Records in `covered` the runs a polygon blit will write.
void AddBlitCover(
    RowRuns& covered, const TBitmap& dest, QSize src, std::span<const QPoint> polygon, int DX, int DY, int SX, int SY)
{
    ForEachPolygonSpan(polygon, BlitBox({dest.Width(), dest.Height()}, src, DX, DY, SX, SY),
        [&](int y, int x0, int x1) { covered.Cover(y, x0, x1); });
}

}  // namespace

// The page the flap lifted off, shown through the fold's far side.
struct TTurnStep::Revealed {
    std::array<QPoint, 4> Polygon{};  // Pt2, Pt3, Pt7, Pt6 in window pixels
    const TBitmap* Page = nullptr;
    int DX = 0;
};

// The turned back face and where it lands.
struct TTurnStep::Flap {
    double Angle = 0;  // A, degrees
    FoldPoint V;  // where the turned corner lies in the rotated image
    FoldPoint Off;  // V - Pt4
    std::optional<FlapBlit> Blit;  // none while the flap has no angle
    QSize Rotated;  // the turned picture's size
    bool Flat = false;  // the angle is exactly 0: the frame is not presented
};

// A step runs in phases: the back face is cropped into SheetBack (kept while
// face and insets stay), the fold is placed and the corner must be lifted,
// the flap's angle and placement are worked out and the back face turned,
// BookBuffer is composed (restoring only what the last step drew), and the
// window receives only what changed since the last step it showed.
TurnStepResult TTurnStep::MoveOneStep(const TurnImages& Images, const BookGeometry& Book, const TurnSheet& Sheet,
    TBitmap& Window, int X, int Y, bool UseSmoothRotation)
{
    // A drag that began on no corner turns nothing.
    if (!IsTurnCorner(Sheet.Corner))
        return {};
    const bool forward = TurnsForward(Sheet.Corner);
    const QPoint inset = CoverTurns(Sheet, forward) ? QPoint(0, 0) : QPoint(Book.PageInsetX, Book.PageInsetY);
    if (!PrepareSheet(Images, Sheet, forward, inset)
        || !LiftCorner(Book, Sheet.Corner, inset, X - Book.BookLeft, Y - Book.BookTop)) {
        Report(inset, nullptr);
        return {};
    }

    const auto& pt = FPoints.Pt;
    Revealed page;
    page.Polygon
        = {WindowPoint(pt[2], Book), WindowPoint(pt[3], Book), WindowPoint(pt[7], Book), WindowPoint(pt[6], Book)};
    page.Page = forward ? Images.NextRight : Images.PrevLeft;
    page.DX = forward ? Book.BookLeft + Images.CurLeft->Width() : Book.BookLeft;

    // The flap is worked out before the buffer is touched, so the restore
    // can skip what the blits overwrite.
    const Flap flap = TurnFlap(Images, Book, Sheet.Corner, inset, UseSmoothRotation);
    Report(inset, &flap);
    ComposeBase(Images, Book, page, flap);
    if (flap.Flat) {
        // The window keeps an older frame than the buffer: present in full next time.
        FCache.ForgetWindow();
        return {TurnFrame::Composed, {}};
    }
    ComposeFlap(Images, Book, flap, UseSmoothRotation);

    // The flap outline Pt4, Pt6, Pt7, Pt8: presented from the buffer with the book.
    const std::array<QPoint, 4> outline{
        WindowPoint(pt[4], Book), WindowPoint(pt[6], Book), WindowPoint(pt[7], Book), WindowPoint(pt[8], Book)};
    KeepDrawn(Images, Book, page, flap, outline, Window);
    return {TurnFrame::Presented, Present(*Images.BookBuffer, Book, Window, outline)};
}

// The back face cropped into SheetBack, and the plane mapping set to turn it.
bool TTurnStep::PrepareSheet(const TurnImages& Images, const TurnSheet& Sheet, bool Forward, QPoint Inset)
{
    TBitmap& sheet = *Images.SheetBack;
    const TBitmap& face = Forward ? *Images.NextLeft : *Images.PrevRight;
    if (!FCache.SheetHolds(face, sheet, Inset, Forward)) {
        FCache.ForgetSheet();
        if (!CropBackFace(face, Forward, Inset.x(), Inset.y(), sheet))
            return false;
        FCache.KeepSheet(face, sheet, Inset, Forward);
    }

    TStretchBitmap& stretcher = *Images.Stretcher;
    stretcher.Source = &sheet;
    stretcher.FillColor = Sheet.Background ? clBlack : SeeThroughGrey;
    return true;
}

// The fold of the paper with the corner carried to book point (X, Y);
// whether the pointer is past the grabbed corner, so that it lifts.
bool TTurnStep::LiftCorner(const BookGeometry& Book, PageCorner Corner, QPoint Inset, int X, int Y)
{
    const int L = Inset.x();
    const int T = Inset.y();
    const int W = Book.SpreadWidth - 2 * Inset.x();
    const int H = Book.SpreadHeight - 2 * Inset.y();
    ComputeFold(FPoints, X, Y, W, H, L, T, Corner);
    const auto& pt = FPoints.Pt;
    const int turned = TruncToInt(pt[4].X);
    const int grabbed = TruncToInt(pt[2].X);
    return TurnsForward(Corner) ? turned < grabbed : turned > grabbed;
}

// The flap's angle, the turned back face and where it lands. The two engines
// turn in opposite senses; the placement follows the blended one, so the
// plane mapping turns by -A. Either engine turns only the part of the
// picture the flap shows.
TTurnStep::Flap TTurnStep::TurnFlap(
    const TurnImages& Images, const BookGeometry& Book, PageCorner Corner, QPoint Inset, bool UseSmoothRotation)
{
    auto& pt = FPoints.Pt;
    Flap flap;
    if (TruncToInt(pt[4].X) != TruncToInt(pt[6].X)) {
        const double t = std::atan((pt[4].Y - pt[6].Y) / (pt[4].X - pt[6].X)) * 180 / std::numbers::pi;
        double A = 0;
        if (TurnsForward(Corner))
            A = pt[4].X < pt[6].X ? -t : -t - 180;
        else
            A = pt[4].X > pt[6].X ? -t : 180 - t;
        flap.Angle = A;
        flap.Flat = A == 0;
    }
    if (flap.Angle == 0)
        return flap;

    const double A = flap.Angle;
    const double a = A * std::numbers::pi / 180;
    const TBitmap& sheet = *Images.SheetBack;
    pt[8] = {pt[7].X + std::cos(a) * (pt[7].X - pt[3].X), pt[7].Y - std::sin(a) * (pt[7].X - pt[3].X)};
    flap.V = CornerOffset(Corner, pt[4], pt[6], a, sheet.Width(), sheet.Height(), Inset.y());
    flap.Off = {flap.V.X - pt[4].X, flap.V.Y - pt[4].Y};
    flap.Blit.emplace(PlaceFlap(Book, Corner, FPoints, flap.V, flap.Off));

    if (UseSmoothRotation) {
        if (!FCache.RotationSourceHolds(sheet))
            Images.RotSrc32->Assign(sheet);
        FCache.KeepRotationSource(sheet);
        FRotation.Prepare(*Images.RotSrc32, static_cast<float>(A));
        flap.Rotated = {FRotation.Width(), FRotation.Height()};
    } else {
        // Mapped straight into the buffer once the base is composed.
        flap.Rotated = Images.Stretcher->RotatedSize(static_cast<float>(-A));
    }
    return flap;
}

void TTurnStep::Report(QPoint Inset, const Flap* Flap) const
{
    if (!FObserver)
        return;
    TurnStepTrace& trace = *FObserver;
    trace = TurnStepTrace{};
    trace.Points = FPoints;
    trace.InsetX = Inset.x();
    trace.InsetY = Inset.y();
    if (!Flap)
        return;
    trace.Angle = Flap->Angle;
    trace.V = Flap->V;
    trace.Off = Flap->Off;
    if (const auto& blit = Flap->Blit) {
        trace.Flap = true;
        trace.RotatedWidth = Flap->Rotated.width();
        trace.RotatedHeight = Flap->Rotated.height();
        trace.DX = blit->DX;
        trace.DY = blit->DY;
        trace.SX = blit->SX;
        trace.SY = blit->SY;
    }
}

// The current spread and the page the flap lifted off. When the buffer still
// holds the last step over the same spread, only what that step drew and
// this one does not cover is put back.
void TTurnStep::ComposeBase(const TurnImages& Images, const BookGeometry& Book, const Revealed& Page, const Flap& Flap)
{
    TBitmap& buffer = *Images.BookBuffer;
    buffer.Canvas().Release();
    const RowRuns& restore = FCache.BufferToRestore(buffer, *Images.CurLeft, *Images.CurRight, Book.BookRect());
    FCovered.Reset(buffer.Height());
    AddBlitCover(
        FCovered, buffer, {Page.Page->Width(), Page.Page->Height()}, Page.Polygon, Page.DX, Book.BookTop, 0, 0);
    if (Flap.Blit) {
        const FlapBlit& blit = *Flap.Blit;
        AddBlitCover(FCovered, buffer, Flap.Rotated, blit.Polygon, blit.DX, blit.DY, blit.SX, blit.SY);
    }
    RestoreBookAtRest(buffer, *Images.CurLeft, *Images.CurRight, Book.BookLeft, Book.BookTop, restore, FCovered);

    // The revealed page, except where the last frame left it in place and the
    // restore did not touch it: as the fold moves, most of it stays where it was.
    const TBitmap& page = *Page.Page;
    const RowRuns* held = FCache.PageHeld(page, {Page.DX, Book.BookTop});
    FRevealed.Reset(buffer.Height());
    FUnchanged.Reset(buffer.Height());
    const auto copy = [&](int y, int x0, int x1) {
        if (x0 < x1)
            CopyPixelRun(page, x0 - Page.DX, y - Book.BookTop, buffer, x0, y, x1 - x0);
    };
    ForEachPolygonSpan(Page.Polygon,
        BlitBox({buffer.Width(), buffer.Height()}, {page.Width(), page.Height()}, Page.DX, Book.BookTop, 0, 0),
        [&](int y, int x0, int x1) {
            FRevealed.Cover(y, x0, x1);
            const RowRuns::Run kept = held ? held->At(y) : RowRuns::Run{};
            const RowRuns::Run unrestored = FCovered.At(y);
            const int from = std::max({x0, kept.Begin, unrestored.Begin});
            const int to = std::min({x1, kept.End, unrestored.End});
            if (from >= to) {
                copy(y, x0, x1);
                return;
            }
            copy(y, x0, from);
            copy(y, to, x1);
            FUnchanged.Cover(y, from, to);
        });
}

// The turned back face through the flap polygon, and on request its edges smoothed.
void TTurnStep::ComposeFlap(
    const TurnImages& Images, const BookGeometry& Book, const Flap& Flap, bool UseSmoothRotation)
{
    TBitmap& buffer = *Images.BookBuffer;
    if (Flap.Blit) {
        const FlapBlit& blit = *Flap.Blit;
        if (UseSmoothRotation)
            BlitRotatedThroughPolygon(buffer, FRotation, blit.Polygon, blit.DX, blit.DY, blit.SX, blit.SY);
        else
            Images.Stretcher->RotateThroughPolygon(
                static_cast<float>(-Flap.Angle), buffer, blit.Polygon, blit.DX, blit.DY, blit.SX, blit.SY);
    }
    if (!UseSmoothRotation)
        return;

    const auto& pt = FPoints.Pt;
    const auto smoothPoint = [&](const FoldPoint& p) {
        return QPointF(RoundHalfEven(Book.BookLeft + p.X), RoundHalfEven(Book.BookTop + p.Y));
    };
    TCanvas& canvas = buffer.Canvas();
    const std::array<std::pair<int, int>, 3> edges{{{4, 6}, {8, 4}, {7, 8}}};
    for (const auto& [from, to] : edges) {
        const QPointF p = smoothPoint(pt[from]);
        const QPointF q = smoothPoint(pt[to]);
        SmoothLine(canvas, static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(q.x()),
            static_cast<float>(q.y()));
    }
    canvas.Release();
}

// Where this frame differs from the book at rest, kept with the buffer; the
// smoothed edges reach at most two pixels beyond the polygons.
void TTurnStep::KeepDrawn(const TurnImages& Images, const BookGeometry& Book, const Revealed& Page, const Flap& Flap,
    const std::array<QPoint, 4>& Outline, const TBitmap& Window)
{
    constexpr int EdgeMargin = 2;
    const TBitmap& buffer = *Images.BookBuffer;
    const int rows = std::max(buffer.Height(), Window.Height());
    FFlapArea.Reset(rows);
    if (Flap.Blit)
        FFlapArea.WidenByPolygon(Flap.Blit->Polygon, EdgeMargin);
    FFlapArea.WidenByPolygon(Outline, EdgeMargin);
    FDirty.Reset(rows);
    FDirty.WidenByPolygon(Page.Polygon, EdgeMargin);
    FDirty.WidenBy(FFlapArea);
    // The revealed page stays in the buffer, and the window needs none of
    // it again, where neither frame's flap drew over it.
    FRevealed.Remove(FFlapArea);
    FUnchanged.Remove(FFlapArea);
    FCache.KeepBuffer(buffer, *Images.CurLeft, *Images.CurRight, Book.BookRect(), FDirty, *Page.Page,
        {Page.DX, Book.BookTop}, FRevealed);
}

// Grey surround, then the book rectangle and the flap outline copied from
// the buffer. When the window still shows the last step, only where that
// step or this one drew changes. Answers the part of the window presented.
QRect TTurnStep::Present(
    const TBitmap& Buffer, const BookGeometry& Book, TBitmap& Window, const std::array<QPoint, 4>& Outline)
{
    Window.Canvas().Release();
    const RowRuns& area = FCache.WindowToPresent(Window, Book.BookRect(), FDirty);
    const int left = Book.BookLeft;
    const int top = Book.BookTop;
    const PixelBox book{std::max(left, 0), std::max(top, 0),
        std::min({left + Book.SpreadWidth, Window.Width(), Buffer.Width()}),
        std::min({top + Book.SpreadHeight, Window.Height(), Buffer.Height()})};
    // What the buffer already held, the window already shows.
    static const RowRuns none;
    PresentRuns(Window, Buffer, area, FCache.WindowShowedLastFrame() ? FUnchanged : none, book, left, top, Outline);
    const QRect presented = area.Bounds().intersected(QRect(0, 0, Window.Width(), Window.Height()));
    FCache.KeepWindow(Window, Book.BookRect(), FDirty);
    return presented;
}
