#include "plan/PlanUtils.h"
#include "plan/objects/Polygons.h"
#include "platform/drawing/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Trunc into the range of int, so that far-off points cannot overflow.
int TruncToInt(double value)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}

// An arrowhead dimension at one pixel per plan unit, mapped onto a target
// `width` pixels wide like an x coordinate.
int ScaledArrowSize(int width, int scaleX, int size)
{
    if (scaleX <= 0)
        return 0;
    return TruncToInt(static_cast<double>(width) / scaleX * size);
}

}  // namespace

std::optional<ArrowHeadCorners> ArrowHead(QPoint a, QPoint b, int length, int halfWidth, int frameHeight)
{
    // y' = frameHeight - y: the construction's y axis points up.
    const double bUp = static_cast<double>(frameHeight) - b.y();
    const double dx = static_cast<double>(b.x()) - a.x();
    const double dy = static_cast<double>(a.y()) - b.y();
    const double len = std::trunc(std::sqrt(dx * dx + dy * dy));
    if (len <= length)
        return std::nullopt;
    const double sine = dy / len;
    const int baseUp = TruncToInt(bUp - length * sine);
    // L pixels back from the tip along the segment; a vertical segment keeps
    // the tip's x, a horizontal one its y.
    int baseX = b.x();
    if (dy == 0)
        baseX = dx > 0 ? b.x() - length : b.x() + length;
    else if (dx != 0)
        baseX = TruncToInt(b.x() - std::trunc(length * sine / (dy / dx)));
    const int ox = TruncToInt(dx * halfWidth / len);
    const int oy = TruncToInt(dy * halfWidth / len);
    const int baseY = TruncToInt(static_cast<double>(frameHeight) - baseUp);
    return ArrowHeadCorners{b, QPoint(baseX + oy, baseY + ox), QPoint(baseX - oy, baseY - ox)};
}

TRect TPlanTraceLine::GetBounds() const
{
    if (PointCount() == 0)
        return {};
    return GrowRect(TPlanPolyLine::GetBounds(), HandleSize);
}

std::unique_ptr<TPlanObject> TPlanTraceLine::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanTraceLine>(owner);
}

void TPlanTraceLine::Draw(TCanvas& canvas, int width, int height)
{
    if (PointCount() == 0 || !StartDraw(canvas, width, height))
        return;
    const std::span<const QPoint> points = DrawPoints();
    canvas.Polyline(points);

    canvas.Brush().SetColor(canvas.Pen().Color());
    canvas.Brush().SetStyle(TBrushStyle::Solid);
    canvas.Brush().SetBitmap(nullptr);
    const QPoint start = points.front();
    const int dot = HandleSize + Pen().Width();
    canvas.Ellipse(start.x() - dot, start.y() - dot, start.x() + dot, start.y() + dot);

    const int length = ScaledArrowSize(width, Owner().ScaleX(), ArrowLength);
    const int halfWidth = ScaledArrowSize(width, Owner().ScaleX(), ArrowHalfWidth);
    for (std::size_t i = 1; i < points.size(); ++i)
        if (const auto head = ArrowHead(points[i - 1], points[i], length, halfWidth, Owner().Height()))
            canvas.Polygon(*head);
    DrawVertexMarks(canvas);
}
