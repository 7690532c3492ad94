#include "render/TurnStep.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "render/Bitmap32.h"
#include "render/PolygonSpans.h"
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

// The renderer rounds halves to the even neighbour (default rounding mode).
int Round(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

int Trunc(double v)
{
    return static_cast<int>(std::trunc(v));
}

// The sheet's back face cropped to the paper: (width - ix) x (height - 2 iy)
// pixels from (ix, iy) forward or (0, iy) backward, 24-bit for the rotations.
// Read straight from the face, so the overlap of an in-place crop cannot arise.
bool CropBackFace(const TBitmap& face, bool forward, int ix, int iy, TBitmap& sheet)
{
    const int w = face.Width() - ix;
    const int h = face.Height() - 2 * iy;
    if (w <= 1 || h <= 1)
        return false;
    if (sheet.PixelFormat() != TPixelFormat::Bit24)
        sheet.SetPixelFormat(TPixelFormat::Bit24);
    sheet.SetSize(w, h);
    const int left = forward ? ix : 0;
    for (int y = 0; y < h; ++y)
        CopyPixelRun(face, left, y + iy, sheet, 0, y, w);
    return true;
}

// Whether the sheet that turns is a cover board, which has no insets.
bool CoverTurns(const TurnBook& book, bool forward)
{
    const int page = book.CurrentPage;
    return (page == 0 && forward) || (page == 1 && !forward) || (page == book.PageCount - 1 && !forward) ||
           (page == book.PageCount - 2 && forward);
}

qint64 Key(const TBitmap& bitmap)
{
    return bitmap.Image().cacheKey();
}

QPoint WindowPoint(const FoldPoint& p, const TurnBook& book)
{
    return {Round(p.X) + book.BookLeft, Round(p.Y) + book.BookTop};
}

// Where the turned corner lies in the rotated back face, by corner and by the
// turned corner's side of Pt6.
FoldPoint CornerOffset(int corner, const FoldPoint& pt4, const FoldPoint& pt6, double a, int sw, int sh, int iy)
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
    case 1:
        if (above && left)
            return {0, cs * h1};
        if (above && right)
            return {cs * w1, 0};
        return {sn * h1, cs * h1 + sn * w1};
    case 2:
        if (below && left)
            return {0, sn * w1};
        if (!below)
            return {cs * h1, 0};
        return {cs * w1, sn * w1 + cs * h1 - iy};
    case 3:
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

FlapBlit PlaceFlap(const TurnBook& book, const FoldPointTable& points, const FoldPoint& V, const FoldPoint& Off)
{
    const auto& pt = points.Pt;
    const int corner = book.TurnCorner;
    const int left = book.BookLeft;
    const int top = book.BookTop;
    const auto at = [&](int i) { return WindowPoint(pt[i], book); };
    FlapBlit flap;
    const bool aboveRight = pt[4].Y < pt[6].Y && pt[4].X > pt[6].X;
    const bool belowRight = pt[4].Y > pt[6].Y && pt[4].X > pt[6].X;
    if ((corner == 1 && aboveRight) || (corner == 2 && belowRight)) {
        flap.Polygon = {at(6), at(4), at(7), at(8)};
        flap.DX = Round(pt[6].X) + left;
        if (corner == 1) {
            flap.DY = top - Round(Off.Y);
            flap.SX = Round(Off.X + pt[6].X);
        } else {
            flap.DY = top;
            flap.SX = Round(V.X - (pt[4].X - pt[6].X));
            flap.SY = Round(pt[6].Y + Off.Y);
        }
    } else if (corner <= 2) {
        flap.Polygon = {at(4), at(8), at(7), at(6)};
        flap.DX = Round(pt[4].X < pt[8].X ? pt[4].X : pt[8].X) + left;
        flap.DY = Round(top - Off.Y);
    } else {
        flap.Polygon = {at(7), at(8), at(4), at(6)};
        flap.DY = Round(top - Off.Y);
        if (pt[6].X < pt[7].X) {
            flap.DX = Round(pt[6].X) + left;
            flap.SX = Round(pt[6].X + Off.X);
        } else {
            flap.DX = Round(left + pt[7].X);
            flap.SX = Round(pt[7].X + Off.X);
        }
    }
    return flap;
}

// The pixels of the rotated picture that the flap blit may read: a pixel
// whose centre lies inside the polygon lies left of and above its furthest
// vertices.
QRect SourceBounds(const FlapBlit& flap)
{
    int x1 = flap.Polygon[0].x(), x2 = x1, y1 = flap.Polygon[0].y(), y2 = y1;
    for (const QPoint& p : flap.Polygon) {
        x1 = std::min(x1, p.x());
        x2 = std::max(x2, p.x());
        y1 = std::min(y1, p.y());
        y2 = std::max(y2, p.y());
    }
    const QPoint shift(flap.SX - flap.DX, flap.SY - flap.DY);
    return QRect(QPoint(x1, y1) + shift, QPoint(x2 - 1, y2 - 1) + shift);
}

// Records in `covered` the runs a polygon blit will write.
void AddBlitCover(RowRuns& covered, const TBitmap& dest, QSize src, std::span<const QPoint> polygon, int DX, int DY,
                  int SX, int SY)
{
    ForEachPolygonSpan(polygon, BlitBox({dest.Width(), dest.Height()}, src, DX, DY, SX, SY),
                       [&](int y, int x0, int x1) { covered.Cover(y, x0, x1); });
}

} // namespace

TurnFrame TTurnStep::MoveOneStep(const TurnImages& Images, const TurnBook& Book, TBitmap& Window, int X, int Y,
                                 bool UseSmoothRotation)
{
    // A drag that began on no corner turns nothing.
    const int corner = Book.TurnCorner;
    if (corner < 1 || corner > 4)
        return TurnFrame::NotDrawn;
    const bool forward = corner <= 2;
    const int x = X - Book.BookLeft;
    const int y = Y - Book.BookTop;

    const bool cover = CoverTurns(Book, forward);
    const int ix = cover ? 0 : Book.PageInsetX;
    const int iy = cover ? 0 : Book.PageInsetY;
    FTrace = TurnStepTrace{};
    FTrace.InsetX = ix;
    FTrace.InsetY = iy;

    TBitmap& sheet = *Images.SheetBack;
    TBitmap& scratch = *Images.ScratchImage;
    TBitmap& buffer = *Images.BookBuffer;
    const TBitmap& face = forward ? *Images.NextLeft : *Images.PrevRight;
    const bool sheetKept = FKept.Face == Key(face) && FKept.Sheet == Key(sheet) && FKept.Inset == ix * 1000 + iy &&
                           FKept.Forward == forward && FKept.Face != 0;
    if (!sheetKept) {
        FKept.Face = 0;
        if (!CropBackFace(face, forward, ix, iy, sheet))
            return TurnFrame::NotDrawn;
        FKept.Face = Key(face);
        FKept.Sheet = Key(sheet);
        FKept.Inset = ix * 1000 + iy;
        FKept.Forward = forward;
    }
    const int sw = sheet.Width();
    const int sh = sheet.Height();

    if (scratch.PixelFormat() != TPixelFormat::Bit24)
        scratch.SetPixelFormat(TPixelFormat::Bit24);
    TStretchBitmap& stretcher = *Images.Stretcher;
    stretcher.Source = &sheet;
    stretcher.Target = &scratch;
    stretcher.AutoSize = true;
    stretcher.FillColor = Book.Background ? clBlack : clGray;

    const int L = ix;
    const int T = iy;
    const int W = Book.SpreadWidth - 2 * ix;
    const int H = Book.SpreadHeight - 2 * iy;
    ComputeFold(FPoints, x, y, W, H, L, T, corner - 1);
    auto& pt = FPoints.Pt;

    // Lift test: the pointer must be past the grabbed corner.
    if (forward ? !(Trunc(pt[4].X) < Trunc(pt[2].X)) : !(Trunc(pt[4].X) > Trunc(pt[2].X)))
        return TurnFrame::NotDrawn;

    const int left = Book.BookLeft;
    const int top = Book.BookTop;
    const int rightX = left + Images.CurLeft->Width();
    const std::array<QPoint, 4> revealed{WindowPoint(pt[2], Book), WindowPoint(pt[3], Book),
                                         WindowPoint(pt[7], Book), WindowPoint(pt[6], Book)};
    const TBitmap& revealedPage = forward ? *Images.NextRight : *Images.PrevLeft;
    const int revealedX = forward ? rightX : left;

    // The flap: its angle, the rotated back face and where it lands. Worked
    // out before the buffer is touched, so the restore can skip what the
    // blits overwrite.
    bool flat = false;
    std::optional<FlapBlit> flap;
    QSize rotated;
    if (Trunc(pt[4].X) != Trunc(pt[6].X)) {
        const double t = std::atan((pt[4].Y - pt[6].Y) / (pt[4].X - pt[6].X)) * 180 / std::numbers::pi;
        double A = 0;
        if (forward)
            A = pt[4].X < pt[6].X ? -t : -t - 180;
        else
            A = pt[4].X > pt[6].X ? -t : 180 - t;
        FTrace.Angle = A;
        flat = A == 0;
    }
    if (FTrace.Angle != 0) {
        const double A = FTrace.Angle;
        const double a = A * std::numbers::pi / 180;
        pt[8] = {pt[7].X + std::cos(a) * (pt[7].X - pt[3].X), pt[7].Y - std::sin(a) * (pt[7].X - pt[3].X)};
        FTrace.V = CornerOffset(corner, pt[4], pt[6], a, sw, sh, iy);
        FTrace.Off = {FTrace.V.X - pt[4].X, FTrace.V.Y - pt[4].Y};
        flap = PlaceFlap(Book, FPoints, FTrace.V, FTrace.Off);

        // The two engines turn in opposite senses; the placement above follows
        // the blended one, so the plane mapping turns by -A. Either engine
        // turns only the part of the picture the flap shows.
        if (UseSmoothRotation) {
            if (FKept.RotSource != Key(sheet))
                Images.RotSrc32->Assign(sheet);
            FKept.RotSource = Key(sheet);
            FRotation.Prepare(*Images.RotSrc32, static_cast<float>(A));
            rotated = {FRotation.Width(), FRotation.Height()};
        } else {
            stretcher.TargetClip = SourceBounds(*flap);
            stretcher.Rotate(static_cast<float>(-A));
            stretcher.TargetClip = QRect();
            rotated = {scratch.Width(), scratch.Height()};
        }
        FTrace.RotatedWidth = rotated.width();
        FTrace.RotatedHeight = rotated.height();
        FTrace.Flap = true;
        FTrace.DX = flap->DX;
        FTrace.DY = flap->DY;
        FTrace.SX = flap->SX;
        FTrace.SY = flap->SY;
    }

    // Base picture: the current spread, the page the flap lifted off, the
    // flap. When the buffer still holds the last step over the same spread,
    // only what that step drew and this one does not cover is put back.
    buffer.Canvas().Release();
    const QRect geometry(left, top, Book.SpreadWidth, Book.SpreadHeight);
    const bool bufferKept = FKept.Buffer != 0 && FKept.Buffer == Key(buffer) &&
                            FKept.CurLeft == Key(*Images.CurLeft) && FKept.CurRight == Key(*Images.CurRight) &&
                            FKept.BufferGeometry == geometry && FKept.BufferDirty.Rows() == buffer.Height();
    FKept.Buffer = 0;
    if (!bufferKept) {
        FKept.BufferDirty.Reset(buffer.Height());
        FKept.BufferDirty.WidenToBox({0, 0, buffer.Width(), buffer.Height()});
    }
    FCovered.Reset(buffer.Height());
    AddBlitCover(FCovered, buffer, {revealedPage.Width(), revealedPage.Height()}, revealed, revealedX, top, 0, 0);
    if (flap)
        AddBlitCover(FCovered, buffer, rotated, flap->Polygon, flap->DX, flap->DY, flap->SX, flap->SY);
    RestoreBookAtRest(buffer, *Images.CurLeft, *Images.CurRight, left, top, FKept.BufferDirty, FCovered);
    BlitThroughPolygon(buffer, revealedPage, revealed, revealedX, top, 0, 0);
    if (flat) {
        // The window keeps an older frame than the buffer: present in full next time.
        FKept.Window = 0;
        return TurnFrame::Composed;
    }
    if (flap) {
        if (UseSmoothRotation)
            BlitRotatedThroughPolygon(buffer, FRotation, flap->Polygon, flap->DX, flap->DY, flap->SX, flap->SY);
        else
            BlitThroughPolygon(buffer, scratch, flap->Polygon, flap->DX, flap->DY, flap->SX, flap->SY);
    }

    const auto smoothPoint = [&](const FoldPoint& p) {
        return QPointF(Round(left + p.X), Round(top + p.Y));
    };
    if (UseSmoothRotation) {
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

    // Where this frame differs from the book at rest; the smoothed edges
    // reach at most two pixels beyond the polygons.
    FTrace.FlapPolygon = {WindowPoint(pt[4], Book), WindowPoint(pt[6], Book), WindowPoint(pt[7], Book),
                          WindowPoint(pt[8], Book)};
    constexpr int EdgeMargin = 2;
    FDirty.Reset(std::max(buffer.Height(), Window.Height()));
    FDirty.WidenByPolygon(revealed, EdgeMargin);
    if (flap)
        FDirty.WidenByPolygon(flap->Polygon, EdgeMargin);
    FDirty.WidenByPolygon(FTrace.FlapPolygon, EdgeMargin);
    FKept.Buffer = Key(buffer);
    FKept.CurLeft = Key(*Images.CurLeft);
    FKept.CurRight = Key(*Images.CurRight);
    FKept.BufferDirty = FDirty;
    FKept.BufferGeometry = geometry;

    // Present: grey surround, then the book rectangle and the flap polygon
    // copied from the buffer. When the window still shows the last step,
    // only where that step or this one drew changes.
    Window.Canvas().Release();
    const bool windowKept = FKept.Window != 0 && FKept.Window == Key(Window) && FKept.WindowGeometry == geometry &&
                            FKept.WindowDirty.Rows() == FDirty.Rows();
    FKept.Window = 0;
    if (windowKept) {
        FKept.WindowDirty.WidenBy(FDirty);
    } else {
        FKept.WindowDirty.Reset(FDirty.Rows());
        FKept.WindowDirty.WidenToBox({0, 0, Window.Width(), Window.Height()});
    }
    const PixelBox book{std::max(left, 0), std::max(top, 0),
                        std::min({left + Book.SpreadWidth, Window.Width(), buffer.Width()}),
                        std::min({top + Book.SpreadHeight, Window.Height(), buffer.Height()})};
    PresentRuns(Window, std::as_const(buffer), FKept.WindowDirty, book, left, top, FTrace.FlapPolygon);
    FTrace.Presented = FKept.WindowDirty.Bounds().intersected(QRect(0, 0, Window.Width(), Window.Height()));
    FKept.Window = Key(Window);
    FKept.WindowGeometry = geometry;
    FKept.WindowDirty = FDirty;
    return TurnFrame::Presented;
}
