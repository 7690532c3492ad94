#include "render/TurnStep.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "render/Bitmap32.h"
#include "render/ScaleRot.h"
#include "render/TurnPrimitives.h"
#include "render/rotate_bitmap.h"

#include <algorithm>
#include <span>
#include <utility>
#include <cmath>
#include <cstring>
#include <numbers>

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

int BytesPerPixel(const TBitmap& bitmap)
{
    return bitmap.PixelFormat() == TPixelFormat::Bit24 ? 3 : 4;
}

// Fills [x1, x2) x [y1, y2) of `bitmap`, clipped to it.
void FillPixels(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor color)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, bitmap.Width());
    y2 = std::min(y2, bitmap.Height());
    if (x1 >= x2 || y1 >= y2)
        return;
    const int bytes = BytesPerPixel(bitmap);
    const QRgb rgb = ToQRgb(color) | 0xFF000000u;
    for (int y = y1; y < y2; ++y) {
        uchar* row = bitmap.ScanLine(y);
        if (bytes == 4) {
            auto* out = reinterpret_cast<QRgb*>(row);
            std::fill(out + x1, out + x2, rgb);
        } else {
            for (int x = x1; x < x2; ++x) {
                row[3 * x] = static_cast<uchar>(qRed(rgb));
                row[3 * x + 1] = static_cast<uchar>(qGreen(rgb));
                row[3 * x + 2] = static_cast<uchar>(qBlue(rgb));
            }
        }
    }
}

// Copies `count` pixels between rows of 24- or 32-bit bitmaps.
void CopyRowPixels(const uchar* src, int srcBytes, uchar* dst, int dstBytes, int count)
{
    if (srcBytes == dstBytes) {
        std::memcpy(dst, src, static_cast<size_t>(count) * srcBytes);
    } else if (srcBytes == 4) {
        const auto* in = reinterpret_cast<const QRgb*>(src);
        for (int i = 0; i < count; ++i, dst += 3) {
            dst[0] = static_cast<uchar>(qRed(in[i]));
            dst[1] = static_cast<uchar>(qGreen(in[i]));
            dst[2] = static_cast<uchar>(qBlue(in[i]));
        }
    } else {
        auto* out = reinterpret_cast<QRgb*>(dst);
        for (int i = 0; i < count; ++i, src += 3)
            out[i] = qRgb(src[0], src[1], src[2]);
    }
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
    const int srcBytes = BytesPerPixel(face);
    const int left = forward ? ix : 0;
    for (int y = 0; y < h; ++y)
        CopyRowPixels(face.ScanLine(y + iy) + static_cast<qsizetype>(left) * srcBytes, srcBytes, sheet.ScanLine(y), 3, w);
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

// The pixels a polygon blit may touch, with a margin for the smoothed edges.
QRect Bounds(std::span<const QPoint> points)
{
    int x1 = points[0].x(), x2 = x1, y1 = points[0].y(), y2 = y1;
    for (const QPoint& p : points) {
        x1 = std::min(x1, p.x());
        x2 = std::max(x2, p.x());
        y1 = std::min(y1, p.y());
        y2 = std::max(y2, p.y());
    }
    return QRect(QPoint(x1 - 2, y1 - 2), QPoint(x2 + 2, y2 + 2));
}

std::array<QPoint, 4> RectPolygon(const QRect& r)
{
    const int x2 = r.x() + r.width();
    const int y2 = r.y() + r.height();
    return {QPoint(r.x(), r.y()), QPoint(r.x(), y2), QPoint(x2, y2), QPoint(x2, r.y())};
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

} // namespace

void FillSurround(TBitmap& Window, int BookLeft, int BookTop)
{
    const int w = Window.Width();
    const int h = Window.Height();
    FillPixels(Window, 0, 0, w - 1, BookTop, clGray);
    FillPixels(Window, 0, h - BookTop - 1, w - 1, h - 1, clGray);
    FillPixels(Window, 0, 0, BookLeft, h - 1, clGray);
    FillPixels(Window, w - BookLeft - 1, 0, w - 1, h - 1, clGray);
}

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

    // Base picture: the current spread, then the page the flap lifted off.
    // When the buffer still holds the last step over the same spread, only
    // what that step drew is put back.
    buffer.Canvas().Release();
    const int left = Book.BookLeft;
    const int top = Book.BookTop;
    const int w = Images.CurRight->Width();
    const int h = Images.CurRight->Height();
    const QRect geometry(left, top, Book.SpreadWidth, Book.SpreadHeight);
    const bool bufferKept = FKept.Buffer != 0 && FKept.Buffer == Key(buffer) && FKept.CurLeft == Key(*Images.CurLeft) &&
                            FKept.CurRight == Key(*Images.CurRight) && FKept.Geometry == geometry;
    const QRect leftRect(left, top, w, h);
    const QRect rightRect(left + w, top, w, h);
    const QRect restore = bufferKept ? FKept.BufferDirty : leftRect.united(rightRect);
    FKept.Buffer = 0;
    const int rightX = left + Images.CurLeft->Width();
    if (const QRect r = leftRect.intersected(restore); !r.isEmpty())
        BlitThroughPolygon(buffer, *Images.CurLeft, RectPolygon(r), left, top, 0, 0);
    if (const QRect r = rightRect.intersected(restore); !r.isEmpty())
        BlitThroughPolygon(buffer, *Images.CurRight, RectPolygon(r), rightX, top, 0, 0);
    const std::array<QPoint, 4> revealed{WindowPoint(pt[2], Book), WindowPoint(pt[3], Book),
                                         WindowPoint(pt[7], Book), WindowPoint(pt[6], Book)};
    QRect dirty = Bounds(revealed);
    if (forward)
        BlitThroughPolygon(buffer, *Images.NextRight, revealed, rightX, top, 0, 0);
    else
        BlitThroughPolygon(buffer, *Images.PrevLeft, revealed, left, top, 0, 0);

    if (Trunc(pt[4].X) != Trunc(pt[6].X)) {
        const double t = std::atan((pt[4].Y - pt[6].Y) / (pt[4].X - pt[6].X)) * 180 / std::numbers::pi;
        double A = 0;
        if (forward)
            A = pt[4].X < pt[6].X ? -t : -t - 180;
        else
            A = pt[4].X > pt[6].X ? -t : 180 - t;
        FTrace.Angle = A;
        if (A == 0) {
            // The window keeps an older frame than the buffer: present in full next time.
            FKept.Window = 0;
            return TurnFrame::Composed;
        }
        const double a = A * std::numbers::pi / 180;

        // The two engines turn in opposite senses; the placement below follows
        // the blended one, so the plane mapping turns by -A.
        if (UseSmoothRotation) {
            if (FKept.RotSource != Key(sheet))
                Images.RotSrc32->Assign(sheet);
            FKept.RotSource = Key(sheet);
            ScaleRot(*Images.RotSrc32, *Images.RotDst32, static_cast<float>(A));
            Images.RotDst32->AssignTo(scratch);
        } else {
            stretcher.Rotate(static_cast<float>(-A));
        }
        FTrace.RotatedWidth = scratch.Width();
        FTrace.RotatedHeight = scratch.Height();

        pt[8] = {pt[7].X + std::cos(a) * (pt[7].X - pt[3].X), pt[7].Y - std::sin(a) * (pt[7].X - pt[3].X)};
        const FoldPoint V = CornerOffset(corner, pt[4], pt[6], a, sw, sh, iy);
        const FoldPoint Off{V.X - pt[4].X, V.Y - pt[4].Y};
        FTrace.V = V;
        FTrace.Off = Off;

        std::array<QPoint, 4> flap{};
        int DX = 0, DY = 0, SX = 0, SY = 0;
        const bool aboveRight = pt[4].Y < pt[6].Y && pt[4].X > pt[6].X;
        const bool belowRight = pt[4].Y > pt[6].Y && pt[4].X > pt[6].X;
        if ((corner == 1 && aboveRight) || (corner == 2 && belowRight)) {
            flap = {WindowPoint(pt[6], Book), WindowPoint(pt[4], Book), WindowPoint(pt[7], Book),
                    WindowPoint(pt[8], Book)};
            DX = Round(pt[6].X) + left;
            if (corner == 1) {
                DY = top - Round(Off.Y);
                SX = Round(Off.X + pt[6].X);
            } else {
                DY = top;
                SX = Round(V.X - (pt[4].X - pt[6].X));
                SY = Round(pt[6].Y + Off.Y);
            }
        } else if (forward) {
            flap = {WindowPoint(pt[4], Book), WindowPoint(pt[8], Book), WindowPoint(pt[7], Book),
                    WindowPoint(pt[6], Book)};
            DX = Round(pt[4].X < pt[8].X ? pt[4].X : pt[8].X) + left;
            DY = Round(top - Off.Y);
        } else {
            flap = {WindowPoint(pt[7], Book), WindowPoint(pt[8], Book), WindowPoint(pt[4], Book),
                    WindowPoint(pt[6], Book)};
            DY = Round(top - Off.Y);
            if (pt[6].X < pt[7].X) {
                DX = Round(pt[6].X) + left;
                SX = Round(pt[6].X + Off.X);
            } else {
                DX = Round(left + pt[7].X);
                SX = Round(pt[7].X + Off.X);
            }
        }
        BlitThroughPolygon(buffer, scratch, flap, DX, DY, SX, SY);
        dirty = dirty.united(Bounds(flap));
        FTrace.Flap = true;
        FTrace.DX = DX;
        FTrace.DY = DY;
        FTrace.SX = SX;
        FTrace.SY = SY;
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

    FTrace.FlapPolygon = {WindowPoint(pt[4], Book), WindowPoint(pt[6], Book), WindowPoint(pt[7], Book),
                          WindowPoint(pt[8], Book)};
    dirty = dirty.united(Bounds(FTrace.FlapPolygon));
    FKept.Buffer = Key(buffer);
    FKept.CurLeft = Key(*Images.CurLeft);
    FKept.CurRight = Key(*Images.CurRight);
    FKept.BufferDirty = dirty;
    FKept.Geometry = geometry;

    // Present: grey surround, then the book rectangle and the flap polygon
    // copied from the buffer. When the window still shows the last step,
    // only the area of that step and of this one changes.
    Window.Canvas().Release();
    const bool windowKept = FKept.Window != 0 && FKept.Window == Key(Window) && FKept.Geometry == geometry;
    const QRect windowRect(0, 0, Window.Width(), Window.Height());
    const QRect area = windowKept ? FKept.WindowDirty.united(dirty).intersected(windowRect) : windowRect;
    FKept.Window = 0;
    if (windowKept) {
        const int ww = Window.Width();
        const int wh = Window.Height();
        const QRect strips[] = {QRect(QPoint(0, 0), QPoint(ww - 2, top - 1)),
                                QRect(QPoint(0, wh - top - 1), QPoint(ww - 2, wh - 2)),
                                QRect(QPoint(0, 0), QPoint(left - 1, wh - 2)),
                                QRect(QPoint(ww - left - 1, 0), QPoint(ww - 2, wh - 2))};
        for (const QRect& strip : strips) {
            const QRect r = strip.intersected(area);
            if (!r.isEmpty())
                FillPixels(Window, r.left(), r.top(), r.right() + 1, r.bottom() + 1, clGray);
        }
    } else {
        FillSurround(Window, left, top);
    }
    const int bx1 = std::max({left, 0, area.left()});
    const int bx2 = std::min({left + Book.SpreadWidth, Window.Width(), buffer.Width(), area.right() + 1});
    const int by1 = std::max({top, 0, area.top()});
    const int by2 = std::min({top + Book.SpreadHeight, Window.Height(), buffer.Height(), area.bottom() + 1});
    const int winBytes = BytesPerPixel(Window);
    const int bufBytes = BytesPerPixel(buffer);
    for (int row = by1; row < by2 && bx1 < bx2; ++row)
        CopyRowPixels(std::as_const(buffer).ScanLine(row) + static_cast<qsizetype>(bx1) * bufBytes, bufBytes,
                      Window.ScanLine(row) + static_cast<qsizetype>(bx1) * winBytes, winBytes, bx2 - bx1);
    BlitThroughPolygon(Window, buffer, FTrace.FlapPolygon, 0, 0, 0, 0);
    FKept.Window = Key(Window);
    FKept.WindowDirty = dirty;
    return TurnFrame::Presented;
}
