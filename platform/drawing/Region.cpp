#include "platform/drawing/Region.h"

#include "platform/drawing/PolygonScan.h"
#include "platform/drawing/RasterOps.h"

#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>

namespace {

// Regions are rasterised through the same masks as the drawing calls, so a
// region and the shape drawn from the same numbers cover the same pixels.
// Above this many pixels of bounds, Qt's own construction is used instead of
// allocating a mask (such shapes lie far outside any page anyway).
constexpr qint64 MaxMaskPixels = qint64(16) * 1024 * 1024;

bool MaskTooLarge(const QRect& bounds)
{
    return qint64(bounds.width()) * bounds.height() > MaxMaskPixels;
}

// A shape too large for a mask, cut to the 65,536-pixel square around the
// origin first (far beyond any device), so Qt's scan conversion only ever sees
// coordinates it handles without overflow.
QRegion LargeRegion(const QPainterPath& shape)
{
    QPainterPath universe;
    universe.addRect(-32768, -32768, 65536, 65536);
    const QPainterPath clipped = shape.intersected(universe);
    return QRegion(clipped.toFillPolygon().toPolygon(), clipped.fillRule());
}

}  // namespace

TRegion TRegion::Rect(int x1, int y1, int x2, int y2)
{
    return TRegion(QRegion(TRect(x1, y1, x2, y2).Normalized().ToQRect()));
}

TRegion TRegion::Ellipse(int x1, int y1, int x2, int y2)
{
    const TRect r = TRect(x1, y1, x2, y2).Clamped().Normalized();
    if (r.IsEmpty())
        return {};
    if (MaskTooLarge(r.ToQRect())) {
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF(r.Left, r.Top, r.Width(), r.Height()));
        return TRegion(LargeRegion(ellipse));
    }
    return TRegion(RegionFromMask(EllipseFillMask(r.ToQRect(), r.ToQRect())));
}

TRegion TRegion::Polygon(std::span<const QPoint> points, TFillMode mode)
{
    if (points.size() < 3)
        return {};
    QPolygon polygon;
    for (const QPoint& p : points)
        polygon << ClampPoint(p);
    const QRect bounds = polygon.boundingRect();
    const Qt::FillRule rule = mode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    if (MaskTooLarge(bounds)) {
        QPainterPath shape;
        shape.addPolygon(QPolygonF(polygon));
        shape.closeSubpath();
        shape.setFillRule(rule);
        return TRegion(LargeRegion(shape));
    }
    const std::vector<PixelSpan> spans
        = PolygonSpans(bounds, std::span<const QPoint>(polygon.constData(), polygon.size()), mode);
    std::vector<QRect> rows;
    rows.reserve(spans.size());
    for (const PixelSpan& span : spans)
        rows.emplace_back(span.Left, span.Y, span.Right - span.Left, 1);
    QRegion region;
    if (!rows.empty())
        region.setRects(rows.data(), static_cast<int>(rows.size()));
    return TRegion(region);
}
