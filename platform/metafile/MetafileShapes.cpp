// Lines, polygons, curves and paths of the metafile device context. Curves
// become polygons in logical coordinates before mapping, so they follow any
// world transform; rectangles and ellipses that stay axis-aligned are drawn
// by the canvas itself, with its pixel conventions.

#include "platform/metafile/MetafileDeviceContext.h"

#include "platform/drawing/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Curves become polygons of about one corner per output pixel of radius,
// within these bounds.
constexpr int MinEllipseCorners = 16;
// The upper bound keeps huge or badly scaled shapes from producing unbounded point lists.
constexpr int MaxEllipseCorners = 720;
// Each cubic segment becomes 12 straight pieces, whatever its size.
constexpr int BezierSteps = 12;
// A path that is never ended would otherwise collect every shape of the file.
constexpr std::size_t MaxPathPoints = std::size_t(1) << 20;

// Points of a cubic Bezier after `from`, `from` itself left out.
void FlattenBezier(QPointF from, QPointF c1, QPointF c2, QPointF to, std::vector<QPointF>& out)
{
    // t runs from 1/12 to 1, so the last point is `to` exactly and `from` is left to the caller,
    // who already holds it.
    for (int i = 1; i <= BezierSteps; ++i) {
        const double t = double(i) / BezierSteps;
        const double u = 1 - t;
        out.push_back(u * u * u * from + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * to);
    }
}

}  // namespace

// While a path is being recorded, the points become an open figure instead of being drawn.
// Otherwise they are stroked with the current pen, with no fill.
void MetafileDeviceContext::DrawRun(std::vector<QPoint> points)
{
    if (FPathOpen) {
        AddToPath(std::move(points), false);
        return;
    }
    ApplyPen();
    FCanvas.Polyline(points);
}

// In a path this adds a closed figure; outside one, the pen outlines the polygon and the brush
// fills it with the state's fill mode.
void MetafileDeviceContext::DrawClosed(std::vector<QPoint> points)
{
    if (FPathOpen) {
        AddToPath(std::move(points), true);
        return;
    }
    ApplyPen();
    ApplyBrush();
    FCanvas.Polygon(points, FState.FillMode);
}

void MetafileDeviceContext::DrawRings(const std::vector<std::vector<QPoint>>& rings)
{
    // One polygon for the fill: after each ring it returns to the first
    // ring's start, so the connecting edges cancel out under both fill rules.
    std::vector<QPoint> joined;
    // The start of the first non-empty ring. Rings A and B give a0..an, a0, a0, b0..bm, b0, a0.
    std::optional<QPoint> anchor;
    for (const auto& ring : rings) {
        if (ring.empty())
            continue;
        if (!anchor)
            anchor = ring.front();
        joined.insert(joined.end(), ring.begin(), ring.end());
        joined.push_back(ring.front());
        joined.push_back(*anchor);
    }
    if (joined.empty())
        return;
    // The fill is drawn with a clear pen so the connecting edges never show. The pen is then
    // restored and the brush cleared, and each ring is outlined as its own polygon.
    ApplyPen();
    const TPen pen = FCanvas.Pen();
    TPen noPen = pen;
    noPen.SetStyle(TPenStyle::Clear);
    FCanvas.SetPen(noPen);
    ApplyBrush();
    FCanvas.Polygon(joined, FState.FillMode);
    FCanvas.SetPen(pen);
    TBrush noBrush;
    noBrush.SetStyle(TBrushStyle::Clear);
    FCanvas.SetBrush(noBrush);
    for (const auto& ring : rings)
        FCanvas.Polygon(ring);
}

// In a path the point is recorded as an open figure, so a following PolylineTo continues from it.
void MetafileDeviceContext::MoveTo(QPointF p)
{
    FState.CurrentPosition = p;
    if (FPathOpen)
        AddToPath({ToOutput(p)}, false);
}

void MetafileDeviceContext::LineTo(QPointF p)
{
    // A one-point PolylineTo, so it shares the current-position and path-continuation rules.
    PolylineTo(std::span<const QPointF>(&p, 1));
}

void MetafileDeviceContext::Polyline(std::span<const QPointF> points)
{
    if (!points.empty())
        DrawRun(ToOutput(points));
}

void MetafileDeviceContext::PolylineTo(std::span<const QPointF> points)
{
    if (points.empty())
        return;
    // The current position moves to the last point before anything is drawn.
    const QPointF from = FState.CurrentPosition;
    FState.CurrentPosition = points.back();
    std::vector<QPoint> run = ToOutput(points);
    // If the last figure of an open path is still open, the points extend it. Its last point is
    // already the start, so it is not repeated.
    if (FPathOpen && !FPath.empty() && !FPath.back().Closed) {
        AddToPath(std::move(run), false, PathJoin::ContinueFigure);
        return;
    }
    // Outside a path the run begins at the old current position: (0,0) then (5,5),(10,0) strokes
    // (0,0),(5,5),(10,0).
    run.insert(run.begin(), ToOutput(from));
    DrawRun(std::move(run));
}

void MetafileDeviceContext::PolyBezier(std::span<const QPointF> points)
{
    if (points.empty())
        return;
    const QPointF start = points.front();
    FState.CurrentPosition = start;
    std::vector<QPointF> curve{start};
    // After the start, every three points are control 1, control 2 and end. Leftover points short
    // of a triple are ignored, so 7 points give 1 + 2 * 12 = 25.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        FlattenBezier(curve.back(), points[i], points[i + 1], points[i + 2], curve);
    DrawRun(ToOutput(curve));
}

void MetafileDeviceContext::PolyBezierTo(std::span<const QPointF> points)
{
    std::vector<QPointF> curve;
    QPointF from = FState.CurrentPosition;
    // Curves start at the current position, and each end becomes the next start. Fewer than three
    // points leave `curve` empty, and PolylineTo then does nothing.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        FlattenBezier(from, points[i], points[i + 1], points[i + 2], curve);
        from = points[i + 2];
    }
    // `curve` lacks its start point, which PolylineTo adds or finds as the end of the path figure.
    PolylineTo(curve);
}

void MetafileDeviceContext::Polygon(std::span<const QPointF> points)
{
    if (!points.empty())
        DrawClosed(ToOutput(points));
}

void MetafileDeviceContext::PolyPolygon(const std::vector<std::vector<QPointF>>& rings)
{
    std::vector<std::vector<QPoint>> out;
    out.reserve(rings.size());
    for (const auto& ring : rings)
        out.push_back(ToOutput(ring));
    // In a path each ring becomes its own closed figure; outside one, all are filled together by
    // DrawRings.
    if (FPathOpen) {
        for (auto& ring : out)
            AddToPath(std::move(ring), true);
        return;
    }
    DrawRings(out);
}

void MetafileDeviceContext::Rectangle(const QRectF& box)
{
    // In a path, or when AxisAligned() is false, the four mapped corners are used so the shape
    // follows the transform.
    if (FPathOpen || !AxisAligned()) {
        const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        DrawClosed(ToOutput(corners));
        return;
    }
    ApplyPen();
    ApplyBrush();
    FCanvas.Rectangle(OutputBox(box));
}

void MetafileDeviceContext::Ellipse(const QRectF& box)
{
    if (FPathOpen || !AxisAligned()) {
        DrawClosed(EllipsePoints(box));
        return;
    }
    ApplyPen();
    ApplyBrush();
    FCanvas.Ellipse(OutputBox(box));
}

std::vector<QPoint> MetafileDeviceContext::EllipsePoints(const QRectF& box) const
{
    std::vector<QPointF> points;
    // Points start at the right middle and go counter-clockwise on a y-down page. With 16 corners
    // each step is 22.5 degrees.
    const QRectF r = box.normalized();
    const int corners = CurveCorners(r);
    for (int i = 0; i < corners; ++i) {
        const double t = 2 * std::numbers::pi * i / corners;
        points.emplace_back(
            r.center().x() + r.width() / 2 * std::cos(t), r.center().y() - r.height() / 2 * std::sin(t));
    }
    return ToOutput(points);
}

int MetafileDeviceContext::CurveCorners(const QRectF& box) const
{
    // Each box axis is scaled by the length of its mapped axis vector, and the larger half is
    // taken as the radius in output pixels.
    const double radius = std::max(std::abs(box.width()) * std::hypot(FToOutput.m11(), FToOutput.m12()),
                              std::abs(box.height()) * std::hypot(FToOutput.m21(), FToOutput.m22()))
        / 2;
    // About one corner per pixel of radius: radius 100 gives 100, radius 5 gives 16, radius 5000
    // gives 720. The min before the cast keeps huge radii within int.
    return std::clamp(
        static_cast<int>(std::min(radius, double(MaxEllipseCorners))), MinEllipseCorners, MaxEllipseCorners);
}

void MetafileDeviceContext::RoundRect(const QRectF& box, QSizeF corner)
{
    const QRectF r = box.normalized();
    // The corner size is halved into radii, each capped at half the box, so the quarter ellipses
    // never overlap.
    const double rx = std::min(std::abs(corner.width()), r.width()) / 2;
    const double ry = std::min(std::abs(corner.height()), r.height()) / 2;
    // A zero radius on either axis makes a plain rectangle.
    if (rx <= 0 || ry <= 0) {
        Rectangle(box);
        return;
    }
    // Four quarter ellipses, counter-clockwise from the top-right corner.
    const QPointF centres[] = {{r.right() - rx, r.top() + ry}, {r.left() + rx, r.top() + ry},
        {r.left() + rx, r.bottom() - ry}, {r.right() - rx, r.bottom() - ry}};
    // Each quarter gets a quarter of the corners a full ellipse of these radii would get, never
    // fewer than 2.
    const int steps = std::max(2, CurveCorners(QRectF(0, 0, 2 * rx, 2 * ry)) / 4);
    std::vector<QPointF> points;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int i = 0; i <= steps; ++i) {
            // Quarter q covers q*90 to (q+1)*90 degrees around its own centre. Ends are included,
            // so consecutive quarters join with the straight sides.
            const double t = (quarter + double(i) / steps) * std::numbers::pi / 2;
            points.emplace_back(centres[quarter].x() + rx * std::cos(t), centres[quarter].y() - ry * std::sin(t));
        }
    }
    DrawClosed(ToOutput(points));
}

void MetafileDeviceContext::ArcShape(ArcKind kind, const QRectF& box, QPointF start, QPointF end)
{
    const QRectF r = box.normalized();
    // An empty or degenerate box draws nothing, not even in a path.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    // Angles with the y axis turned up, so that they grow counter-clockwise
    // on a y-down page; a mapping that mirrors the page turns the sweep round.
    const double a0 = std::atan2(c.y() - start.y(), start.x() - c.x());
    const double a1 = std::atan2(c.y() - end.y(), end.x() - c.x());
    // remainder gives a value in [-pi, pi], which is then forced counter-clockwise, or clockwise
    // when mirrored. a0 = 0 and a1 = -pi/2 give -pi/2 + 2pi = 3pi/2; equal angles give a full
    // turn.
    double sweep = std::remainder(a1 - a0, 2 * std::numbers::pi);
    const bool mirrored = FToOutput.determinant() < 0;
    if (mirrored) {
        if (sweep >= 0)
            sweep -= 2 * std::numbers::pi;
    } else if (sweep <= 0) {
        sweep += 2 * std::numbers::pi;
    }
    const int corners = CurveCorners(r);
    // Steps scale with the share of a full turn: 100 corners over a half turn gives 50.
    const int steps = std::max(2, static_cast<int>(std::ceil(corners * std::abs(sweep) / (2 * std::numbers::pi))));
    std::vector<QPointF> points;
    // A pie starts at the centre, so closing the polygon brings both radii in. A chord closes
    // straight from end to start.
    if (kind == ArcKind::Pie)
        points.push_back(c);
    for (int i = 0; i <= steps; ++i) {
        const double t = a0 + sweep * i / steps;
        points.emplace_back(c.x() + r.width() / 2 * std::cos(t), c.y() - r.height() / 2 * std::sin(t));
    }
    if (kind == ArcKind::Arc)
        DrawRun(ToOutput(points));
    else
        DrawClosed(ToOutput(points));
}

// --- Paths ------------------------------------------------------------------------------------

void MetafileDeviceContext::AddToPath(std::vector<QPoint> points, bool closed, PathJoin join)
{
    // A piece that would pass the limit is dropped whole; later smaller pieces may still fit.
    if (FPathPoints + points.size() > MaxPathPoints)
        return;
    FPathPoints += points.size();
    // With no figure yet, a continuation falls through and starts a new one.
    if (join == PathJoin::ContinueFigure && !FPath.empty()) {
        auto& figure = FPath.back().Points;
        figure.insert(figure.end(), points.begin(), points.end());
        return;
    }
    FPath.push_back({std::move(points), closed});
}

void MetafileDeviceContext::ClearPath()
{
    FPath.clear();
    FPathPoints = 0;
}

void MetafileDeviceContext::BeginPath()
{
    // Any earlier path, finished or not, is discarded.
    ClearPath();
    FPathOpen = true;
}

void MetafileDeviceContext::AbortPath()
{
    ClearPath();
    FPathOpen = false;
}

void MetafileDeviceContext::CloseFigure()
{
    // Marks the last figure closed, so a later PolylineTo starts a new figure instead of extending
    // it.
    if (FPathOpen && !FPath.empty())
        FPath.back().Closed = true;
}

void MetafileDeviceContext::FillPath(bool stroke)
{
    // Works only once recording has stopped; the path is kept until then.
    if (FPathOpen)
        return;
    std::vector<std::vector<QPoint>> rings;
    // Every figure is filled as a ring, whether closed or not.
    for (Figure& figure : FPath)
        rings.push_back(std::move(figure.Points));
    ClearPath();
    if (stroke) {
        DrawRings(rings);
        return;
    }
    const MetafilePen pen = FState.Pen;
    // The pen is replaced only for this call and restored after it, so later drawing keeps its
    // pen.
    FState.Pen.Style = 5;  // PS_NULL: the fill alone
    DrawRings(rings);
    FState.Pen = pen;
}

void MetafileDeviceContext::StrokePath()
{
    if (FPathOpen)
        return;
    // Outlines only: the brush is cleared, closed figures become polygons and open ones polylines,
    // and the path is emptied afterwards.
    ApplyPen();
    TBrush noBrush;
    noBrush.SetStyle(TBrushStyle::Clear);
    FCanvas.SetBrush(noBrush);
    for (const Figure& figure : FPath) {
        if (figure.Closed)
            FCanvas.Polygon(figure.Points);
        else
            FCanvas.Polyline(figure.Points);
    }
    ClearPath();
}
