// Lines and filled shapes of TCanvas. Each shape is rasterised into coverage
// masks first: the outline (pen) and the interior (brush, outline pixels
// removed), then both are painted in the pen mode. Keeping them disjoint makes
// xor-like modes come out as on Windows, where no pixel is combined twice.
// Where the pen mode ignores the destination the outline simply paints over
// the interior, and an ellipse's interior needs no mask at all.

#include "platform/drawing/Canvas.h"
#include "platform/drawing/CanvasPaint.h"
#include "platform/drawing/EllipseScan.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Cosmetic dash patterns in pixels: on, off, on, off...
std::vector<int> DashPattern(TPenStyle style)
{
    switch (style) {
    case TPenStyle::Dash:
        return {18, 6};
    case TPenStyle::Dot:
        return {3, 3};
    case TPenStyle::DashDot:
        return {9, 6, 3, 6};
    case TPenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// Walks a dash pattern pixel by pixel; the position carries over from one
// segment to the next, as one styled run does on Windows.
class DashWalker {
public:
    explicit DashWalker(std::vector<int> pattern) : FPattern(std::move(pattern))
    {
        if (!FPattern.empty())
            FLeft = FPattern[0];
        for (const int length : FPattern)
            FPeriod += length;
    }
    // Whether the next pixel is drawn, then advances.
    bool Next()
    {
        if (FPattern.empty())
            return true;
        const bool on = (FIndex % 2) == 0;
        if (--FLeft == 0) {
            FIndex = (FIndex + 1) % FPattern.size();
            FLeft = FPattern[FIndex];
        }
        return on;
    }
    // Advances by `count` pixels without drawing them.
    void Skip(std::int64_t count)
    {
        if (FPattern.empty() || count <= 0)
            return;
        for (std::int64_t left = count % FPeriod; left > 0; --left)
            Next();
    }

private:
    std::vector<int> FPattern;
    std::size_t FIndex = 0;
    int FLeft = 0;
    std::int64_t FPeriod = 0;
};

// Sets pixels of one mask (or of none) in a loop, without the image's checks
// on every call.
class MaskWriter {
public:
    explicit MaskWriter(CoverageMask* mask)
    {
        if (!mask || mask->IsNull())
            return;
        FBits = mask->Bits.bits();
        FStride = mask->Bits.bytesPerLine();
        FOrigin = mask->Origin;
        FWidth = static_cast<unsigned>(mask->Bits.width());
        FHeight = static_cast<unsigned>(mask->Bits.height());
    }

    void Set(int x, int y) const
    {
        const auto column = static_cast<unsigned>(x - FOrigin.x());
        const auto row = static_cast<unsigned>(y - FOrigin.y());
        if (FBits && column < FWidth && row < FHeight)
            FBits[row * FStride + column] = 0xFF;
    }

private:
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    QPoint FOrigin;
    unsigned FWidth = 0;
    unsigned FHeight = 0;
};

// Bresenham from a to b, b itself left out. Dash pixels go to `on`, gap pixels
// to `gaps` (when given). The k-th pixel is found in closed form (the minor
// offset is k minor / major rounded), so a segment reaching far outside the
// masks costs only the steps that fall inside them. Where the line passes
// exactly between two pixels the one with the smaller minor coordinate is
// taken, whichever way the line runs, as Windows does.
void PlotSegment(CoverageMask& on, CoverageMask* gaps, QPoint a, QPoint b, DashWalker& dashes)
{
    const std::int64_t adx = std::llabs(std::int64_t(b.x()) - a.x());
    const std::int64_t ady = std::llabs(std::int64_t(b.y()) - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    if (major == 0)
        return;
    QRect bounds = on.Bounds();
    if (gaps)
        bounds = bounds.united(gaps->Bounds());
    // The steps whose major coordinate lies inside the masks.
    const std::int64_t start = xMajor ? a.x() : a.y();
    const int step = xMajor ? sx : sy;
    const std::int64_t low = xMajor ? bounds.left() : bounds.top();
    const std::int64_t high = xMajor ? bounds.right() : bounds.bottom();
    std::int64_t first = step > 0 ? low - start : start - high;
    std::int64_t last = step > 0 ? high - start : start - low;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, major - 1);
    if (bounds.isEmpty() || first > last) {
        dashes.Skip(major);
        return;
    }
    dashes.Skip(first);
    const MaskWriter onWriter(&on);
    const MaskWriter gapWriter(gaps);
    // Halves round down when the minor coordinate grows, up when it shrinks.
    const int minorStep = xMajor ? sy : sx;
    const std::int64_t bias = minorStep > 0 ? major - 1 : major;
    for (std::int64_t k = first; k <= last; ++k) {
        const std::int64_t offset = (2 * k * minor + bias) / (2 * major);
        const int x = static_cast<int>(a.x() + sx * (xMajor ? k : offset));
        const int y = static_cast<int>(a.y() + sy * (xMajor ? offset : k));
        if (dashes.Next())
            onWriter.Set(x, y);
        else
            gapWriter.Set(x, y);
    }
    dashes.Skip(major - 1 - last);
}

QRect PointsBounds(std::span<const QPoint> points)
{
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int PenWidth(const TPen& pen)
{
    return std::clamp(pen.Width(), 1, MaxCoordinate);
}

bool IsStyled(const TPen& pen)
{
    return PenWidth(pen) == 1 && pen.Style() >= TPenStyle::Dash && pen.Style() <= TPenStyle::DashDotDot;
}

// Where masks are worth building: the shape's bounds within the drawable area.
QRect MaskBounds(const TCanvas& canvas, const QRect& shapeBounds)
{
    return shapeBounds.intersected(DeviceClip(canvas).Bounds());
}

// Where Qt strokes a wide outline: the shape's bounds within the device, the
// clip left out. Qt's rasteriser may settle a pixel on the very edge of a band
// differently in a mask placed elsewhere, so a partial repaint strokes the
// same mask a whole one does.
QRect StrokeBounds(const TCanvas& canvas, const QRect& shapeBounds)
{
    return shapeBounds.intersected(QRect(0, 0, canvas.Width(), canvas.Height()));
}

// The points as a polygon, moved by `offset` in x and y: 0.5 puts them on
// pixel centres, 0 on pixels' top-left corners.
QPolygonF PolygonThrough(std::span<const QPoint> points, double offset)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const QPoint& p : points)
        polygon << QPointF(p.x() + offset, p.y() + offset);
    return polygon;
}

QPen WidePen(int width)
{
    return QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The rows of the round tip of a pen `width` pixels wide. Scanning a tip takes
// as long as its side, and the rings of a polygon set or a run of metafile
// records share one pen, so the last few tips are kept rather than scanned
// again for every shape.
const std::vector<EllipseRow>& PenTipRows(int width)
{
    struct Tip {
        int Width = 0;
        std::vector<EllipseRow> Rows;
    };
    thread_local std::array<Tip, 4> recent;
    thread_local std::size_t oldest = 0;
    for (const Tip& tip : recent)
        if (tip.Width == width)
            return tip.Rows;
    Tip& slot = recent[oldest];
    oldest = (oldest + 1) % recent.size();
    slot.Width = width;
    slot.Rows = EllipseRows(QRect(0, 0, width, width));
    return slot.Rows;
}

// Outline of a run of connected points (closed when asked) for the pen.
struct Outline {
    CoverageMask Pen;
    CoverageMask Gaps;  // gap pixels of a styled pen, painted with the brush colour
};

Outline TraceOutline(const TCanvas& canvas, const TPen& pen, std::span<const QPoint> points, bool closed)
{
    Outline outline;
    const int width = PenWidth(pen);
    const QRect shapeBounds = PointsBounds(points).adjusted(-width, -width, width, width);
    const QRect bounds = MaskBounds(canvas, shapeBounds);
    if (bounds.isEmpty())
        return outline;
    if (width == 1) {
        outline.Pen = MakeMask(bounds);
        const bool styled = IsStyled(pen);
        if (styled)
            outline.Gaps = MakeMask(bounds);
        DashWalker dashes(styled ? DashPattern(pen.Style()) : std::vector<int>{});
        for (std::size_t i = 1; i < points.size(); ++i)
            PlotSegment(outline.Pen, styled ? &outline.Gaps : nullptr, points[i - 1], points[i], dashes);
        if (closed && points.size() > 1)
            PlotSegment(outline.Pen, styled ? &outline.Gaps : nullptr, points.back(), points.front(), dashes);
        if (points.size() == 1 && closed)
            outline.Pen.Set(points[0].x(), points[0].y());
        return outline;
    }
    // Wide pens: each segment's band is centred on the points taken as pixel
    // corners, as Windows centres it, and the pen's round tip (the ellipse
    // filling width x width pixels) lies on every point: the round ends and joins.
    const QRect tip(-(width / 2), -(width / 2), width, width);
    const std::vector<EllipseRow>& tipRows = PenTipRows(width);
    QPainterPath path;
    path.addPolygon(PolygonThrough(points, tipRows.empty() ? 0.5 : 0.0));
    if (closed)
        path.closeSubpath();
    const QRect stroked = StrokeBounds(canvas, shapeBounds);
    if (tipRows.empty()) {  // too wide to scan the tip: Qt's round pen
        outline.Pen = RenderMask(stroked, [&](QPainter& p) { p.strokePath(path, WidePen(width)); });
        return outline;
    }
    const QPen band(QBrush(Qt::black), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    outline.Pen = RenderMask(stroked, [&](QPainter& p) { p.strokePath(path, band); });
    for (const QPoint& p : points)
        FillEllipse(outline.Pen, tip.translated(p), tipRows);
    return outline;
}

bool ReadsDestination(TPenMode mode)
{
    return mode != TPenMode::Black && mode != TPenMode::White && mode != TPenMode::Copy && mode != TPenMode::NotCopy;
}

// Paints the outline and the interior (fill minus outline) of a shape.
void PaintShape(TCanvas& canvas, Outline* outline, CoverageMask* fill)
{
    const TPen& pen = canvas.Pen();
    if (pen.Mode() == TPenMode::Nop)
        return;
    QImage pattern;
    const auto brush = BrushSource(canvas.Brush(), pen.Mode(), pattern);
    if (fill && !fill->IsNull() && brush) {
        // A mode whose result ignores what lies beneath lets the outline
        // simply paint over the interior: the same pixels, no subtraction.
        if (outline && ReadsDestination(pen.Mode()))
            fill->Subtract(outline->Pen);
        PaintMaskOn(canvas, *fill, *brush);
    }
    if (!outline)
        return;
    PaintMaskOn(canvas, outline->Pen, PenSource(pen));
    // Gaps of a styled line show the background colour only over a solid brush.
    if (!outline->Gaps.IsNull() && canvas.Brush().Style() == TBrushStyle::Solid && !canvas.Brush().Bitmap()) {
        PaintSource gapSource = PenSource(pen);
        gapSource.Color = ToQRgb(canvas.Brush().Color());
        PaintMaskOn(canvas, outline->Gaps, gapSource);
    }
}

// The pixels of `fill` with a left, right, upper or lower neighbour outside
// it: a thin closed outline lying exactly on the shape's own pixels.
CoverageMask InnerBoundary(const CoverageMask& fill)
{
    CoverageMask edge = MakeMask(fill.Bounds());
    if (edge.IsNull())
        return edge;
    const int w = fill.Bits.width();
    const int h = fill.Bits.height();
    for (int y = 0; y < h; ++y) {
        const uchar* row = fill.Bits.constScanLine(y);
        uchar* out = edge.Bits.scanLine(y);
        if (y == 0 || y == h - 1 || w < 3) {  // no neighbour row: every covered pixel is rim
            std::memcpy(out, row, static_cast<size_t>(w));
            continue;
        }
        const uchar* above = fill.Bits.constScanLine(y - 1);
        const uchar* below = fill.Bits.constScanLine(y + 1);
        out[0] = row[0];
        out[w - 1] = row[w - 1];
        // Coverage bytes are 0 or 0xFF, so the test is a branch-free AND.
        for (int x = 1; x < w - 1; ++x)
            out[x] = row[x] & static_cast<uchar>(~(row[x - 1] & row[x + 1] & above[x] & below[x]));
    }
    return edge;
}

// The pixels a wide pen's round joins leave out at the four outer corners of
// a rectangle outline: those of each outer corner square (width x width)
// whose centres lie farther than width / 2 from the square's centre. Only rows
// inside `visible` are looked at, so an absurd width costs no more than the device.
QRegion RoundJoinCuts(const QRect& outer, int width, const QRect& visible)
{
    const std::int64_t w = width;
    // Pixels cut from the outer end of the i-th row from the top or bottom edge;
    // doubled distances from the corner centre keep the test in integers.
    const auto cutAt = [&](std::int64_t i) -> int {
        const std::int64_t dy = w - 1 - 2 * i;
        const std::int64_t room = w * w - dy * dy;
        auto reach = static_cast<std::int64_t>(std::sqrt(static_cast<double>(room)));
        while (reach * reach > room)
            --reach;
        while ((reach + 1) * (reach + 1) <= room)
            ++reach;
        const std::int64_t cut = (w - reach) / 2;  // columns j with w - 1 - 2j > reach
        return static_cast<int>(std::clamp<std::int64_t>(cut, 0, outer.width()));
    };
    QRegion cuts;
    const std::int64_t quadrantRows = w / 2;
    const auto cutRows = [&](std::int64_t first, std::int64_t last, auto rowAt) {
        for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= std::min(last, quadrantRows - 1); ++i) {
            const int length = cutAt(i);
            if (length == 0)
                break;  // the cut only narrows towards the middle of the side
            const int y = rowAt(i);
            cuts += QRect(outer.left(), y, length, 1);
            cuts += QRect(outer.right() - length + 1, y, length, 1);
        }
    };
    const std::int64_t top = outer.top();
    const std::int64_t bottom = outer.bottom();
    cutRows(visible.top() - top, visible.bottom() - top, [&](std::int64_t i) { return static_cast<int>(top + i); });
    cutRows(bottom - visible.bottom(), bottom - visible.top(),
        [&](std::int64_t i) { return static_cast<int>(bottom - i); });
    return cuts;
}

// The one-pixel outline of the ellipse inscribed in `box`, within `bounds`. A
// styled pen's pattern walks the whole rim in drawing order whatever the clip,
// so a partial repaint meets the dashes painted before.
Outline TraceEllipseRim(const QRect& bounds, const QRect& box, const TPen& pen)
{
    Outline outline;
    const std::vector<QPoint> rim = EllipseRim(box);
    if (rim.empty()) {  // too large to scan: the fill's own rim, drawn solid
        outline.Pen = InnerBoundary(EllipseFillMask(bounds.adjusted(-1, -1, 1, 1), box));
        return outline;
    }
    const bool styled = IsStyled(pen);
    outline.Pen = MakeMask(bounds);
    if (styled)
        outline.Gaps = MakeMask(bounds);
    DashWalker dashes(styled ? DashPattern(pen.Style()) : std::vector<int>{});
    const MaskWriter on(&outline.Pen);
    const MaskWriter gaps(styled ? &outline.Gaps : nullptr);
    for (const QPoint& p : rim)
        (dashes.Next() ? on : gaps).Set(p.x(), p.y());
    return outline;
}

}  // namespace

// Copies of the caller's points within the coordinate limit.
std::vector<QPoint> ClampedPoints(std::span<const QPoint> points)
{
    std::vector<QPoint> clamped(points.begin(), points.end());
    for (QPoint& p : clamped)
        p = ClampPoint(p);
    return clamped;
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint points[2] = {FPenPos, QPoint(x, y)};
    FPenPos = QPoint(x, y);
    Polyline(points);
}

void TCanvas::Polyline(std::span<const QPoint> points)
{
    if (points.size() < 2 || FPen.Style() == TPenStyle::Clear || FPen.Mode() == TPenMode::Nop)
        return;
    const std::vector<QPoint> clamped = ClampedPoints(points);
    Outline outline = TraceOutline(*this, FPen, clamped, false);
    PaintShape(*this, &outline, nullptr);
}

void TCanvas::Polygon(std::span<const QPoint> callerPoints, TFillMode mode)
{
    if (callerPoints.empty() || FPen.Mode() == TPenMode::Nop)
        return;
    const std::vector<QPoint> clamped = ClampedPoints(callerPoints);
    const std::span<const QPoint> points(clamped);
    const int width = PenWidth(FPen);
    const QRect bounds = MaskBounds(*this, PointsBounds(points).adjusted(-width, -width, width + 1, width + 1));
    if (bounds.isEmpty())
        return;
    CoverageMask fill = PolygonFillMask(bounds, points, mode);
    if (FPen.Style() == TPenStyle::Clear) {
        PaintShape(*this, nullptr, &fill);
        return;
    }
    Outline outline = TraceOutline(*this, FPen, points, true);
    PaintShape(*this, &outline, &fill);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const TRect r = TRect(x1, y1, x2, y2).Clamped().Normalized();
    if (r.IsEmpty() || FPen.Mode() == TPenMode::Nop)
        return;
    QImage pattern;
    const auto brush = BrushSource(FBrush, FPen.Mode(), pattern);
    if (FPen.Style() == TPenStyle::Clear) {
        if (brush)
            PaintRectOn(*this, QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), *brush);
        return;
    }
    if (IsStyled(FPen)) {
        // One closed run from the top-right corner, counter-clockwise: the
        // pattern starts there and carries on round the corners.
        const QPoint corners[4]
            = {{r.Right - 1, r.Top}, {r.Left, r.Top}, {r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1}};
        Outline outline = TraceOutline(*this, FPen, corners, true);
        CoverageMask fill = MakeMask(MaskBounds(*this, r.ToQRect().adjusted(1, 1, -1, -1)));
        if (!fill.IsNull())
            fill.Bits.fill(0xFF);
        PaintShape(*this, &outline, &fill);
        return;
    }
    // Solid pens: exact rectangles, no masks. Inside frame keeps the whole pen
    // within r; otherwise a wide pen is centred on the one-pixel outline.
    const int width = PenWidth(FPen);
    QRect outer = r.ToQRect();
    if (width > 1 && FPen.Style() != TPenStyle::InsideFrame)
        outer.adjust(-(width / 2), -(width / 2), width - 1 - width / 2, width - 1 - width / 2);
    const QRect inner = outer.adjusted(width, width, -width, -width);
    if (brush && inner.isValid())
        PaintRectOn(*this, inner, *brush);
    QRegion ring = inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
    if (width > 1)
        ring -= RoundJoinCuts(outer, width, DeviceClip(*this).Bounds());
    const PaintSource pen = PenSource(FPen);
    for (const QRect& part : ring)
        PaintRectOn(*this, part, pen);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    const TRect r = TRect(x1, y1, x2, y2).Clamped().Normalized();
    if (r.IsEmpty() || FPen.Mode() == TPenMode::Nop)
        return;
    const int width = PenWidth(FPen);
    const QRect box = r.ToQRect();
    const QRect drawn = MaskBounds(*this, box.adjusted(-width, -width, width, width));
    if (drawn.isEmpty())
        return;
    const bool outlined = FPen.Style() != TPenStyle::Clear;
    Outline outline;
    if (outlined && width == 1) {
        outline = TraceEllipseRim(drawn, box, FPen);
    } else if (outlined) {
        QPainterPath path;
        const double inset = FPen.Style() == TPenStyle::InsideFrame ? width / 2.0 : 0.5;
        path.addEllipse(QRectF(r.Left + inset, r.Top + inset, r.Width() - 2 * inset, r.Height() - 2 * inset));
        const QRect stroked = StrokeBounds(*this, box.adjusted(-width, -width, width, width));
        outline.Pen = RenderMask(stroked, [&](QPainter& p) { p.strokePath(path, WidePen(width)); });
    }
    const std::vector<EllipseRow> rows = EllipseRows(box);
    if (rows.empty() || (outlined && ReadsDestination(FPen.Mode()))) {
        CoverageMask fill = EllipseFillMask(drawn, box, rows);
        PaintShape(*this, outlined ? &outline : nullptr, &fill);
        return;
    }
    // Nothing to cut out of the interior: it is painted straight from its
    // rows, and the outline over it.
    QImage pattern;
    if (const auto brush = BrushSource(FBrush, FPen.Mode(), pattern))
        PaintEllipseOn(*this, box, rows, *brush);
    if (outlined)
        PaintShape(*this, &outline, nullptr);
}
