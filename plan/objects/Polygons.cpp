/*
 * Implements the polygon and polyline over four parallel point lists. Points in plan units are the
 * stored values, control pixels are recomputed from them with ToControl for hit tests, bounds and
 * editing, origin points hold the control pixels at the start of a drag, and draw points are
 * mapped onto each Draw's target. Reading a block sets the count from PointCount and then fills in
 * the coordinates; writing stores the count, or the larger cut count, before the coordinates.
 * Pointer edits change control pixels, and StoreVertex turns them back into plan units.
 */
#include "plan/objects/Polygons.h"

#include "plan/PlanUtils.h"
#include "plan/objects/PointKeys.h"
#include "platform/drawing/Canvas.h"

#include <algorithm>
#include <limits>

namespace {

const QString KeyPointCount = QStringLiteral("PointCount");

// Adds without overflowing: a coordinate stops at the end of its range.
std::int32_t ShiftedCoordinate(std::int32_t value, int delta)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // The sum is taken in 64 bits and then clamped: a value 2 below the int32 maximum shifted by
    // 10 stops at the maximum.
    return static_cast<std::int32_t>(std::clamp(static_cast<std::int64_t>(value) + delta, lo, hi));
}

QPoint Shifted(QPoint p, int dx, int dy)
{
    return {ShiftedCoordinate(p.x(), dx), ShiftedCoordinate(p.y(), dy)};
}

}  // namespace

TPlanPolygon::TPlanPolygon(TPlanHost& owner) : TPlanObject(owner)
{
}

// --- Points ---------------------------------------------------------------------------

void TPlanPolygon::SetPointCount(int count)
{
    // Cleared on every call, so only ApplyProperties can set it again after it changes the count.
    FCutPointCount = 0;
    // -5 becomes 0 and 20000 becomes 16384; growing the list adds (0, 0) points.
    count = std::clamp(count, 0, MaxPointCount);
    if (count == PointCount())
        return;
    const auto size = static_cast<std::size_t>(count);
    FPoints.resize(size);
    FScreenPoints.resize(size);
    FOriginPoints.resize(size);
    FDrawPoints.resize(size);
    // A grabbed vertex past the new end is forgotten, so ResizeTo cannot index beyond the list.
    if (FGrabbedVertex >= count)
        FGrabbedVertex = -1;
    UpdateScreenPoints();
}

QPoint TPlanPolygon::GetPoint(int index) const
{
    if (index < 0 || index >= PointCount())
        return {-1, -1};
    return FPoints[static_cast<std::size_t>(index)];
}

void TPlanPolygon::SetPoint(int index, QPoint p)
{
    if (index < 0 || index >= PointCount())
        return;
    const auto i = static_cast<std::size_t>(index);
    // Invalidating before and after the change repaints both the old area and the new one.
    Invalidate();
    FPoints[i] = p;
    FScreenPoints[i] = ToControl(p.x(), p.y());
    Invalidate();
}

void TPlanPolygon::UpdateScreenPoints()
{
    for (std::size_t i = 0; i < FPoints.size(); ++i)
        FScreenPoints[i] = ToControl(FPoints[i].x(), FPoints[i].y());
}

bool TPlanPolygon::StartDraw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return false;
    for (std::size_t i = 0; i < FPoints.size(); ++i)
        FDrawPoints[i] = ToPixels(FPoints[i].x(), FPoints[i].y(), width, height);
    PrepareCanvas(canvas);
    return true;
}

// --- Keys -----------------------------------------------------------------------------------

void TPlanPolygon::ApplyProperties()
{
    TPlanObject::ApplyProperties();
    // Clearing first means every point starts at (0, 0), so a point whose coordinates do not read
    // stays at the origin.
    SetPointCount(0);
    // A missing, unreadable or negative count leaves no points.
    const QString countText = Properties().Value(KeyPointCount);
    const auto count = ReadInteger(countText);
    if (count)
        SetPointCount(*count);
    // The cut count is set after SetPointCount because that call resets it; PointCount=20000 keeps
    // 16384 points and records 20000.
    if (count && *count > MaxPointCount) {
        FCutPointCount = *count;
        ReportValueProblem(countText,
            QStringLiteral("%1 points are more than the %2 an object may have; "
                           "the points after point %2 are not read")
                .arg(*count)
                .arg(MaxPointCount));
    }
    const auto read = ReadPointCoordinates(Properties(), PointCount());
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i]) {
            FPoints[i] = *read[i];
            FScreenPoints[i] = ToControl(read[i]->x(), read[i]->y());
        }
}

void TPlanPolygon::StoreProperties()
{
    TPlanObject::StoreProperties();
    // Writing back the cut count keeps the block's own count, and StorePointCoordinates leaves the
    // lines past the kept points untouched.
    Properties().SetValue(KeyPointCount, IntegerToText(FCutPointCount > 0 ? FCutPointCount : PointCount()));
    StorePointCoordinates(Properties(), FPoints);
}

bool TPlanPolygon::IsPropertyName(QStringView key) const
{
    // POINTCOUNT is matched in any case, and Xn or Yn keys through IsPointCoordinateKey.
    return TPlanObject::IsPropertyName(key) || key.compare(QLatin1String("POINTCOUNT"), Qt::CaseInsensitive) == 0
        || IsPointCoordinateKey(key);
}

// --- Area -------------------------------------------------------------------------------------

TRect TPlanPolygon::PointsRect() const
{
    if (FScreenPoints.empty())
        return {};
    // Points (2, 5) and (7, 1) give the rectangle 2, 1, 8, 6.
    const auto [minX, maxX] = std::minmax_element(
        FScreenPoints.begin(), FScreenPoints.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(
        FScreenPoints.begin(), FScreenPoints.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    // Right and bottom are exclusive: one more, so the rectangle holds the last column and row.
    return {minX->x(), minY->y(), maxX->x() + 1, maxY->y() + 1};
}

TRect TPlanPolygon::GetBounds() const
{
    if (FScreenPoints.empty())
        return {};
    // Grows by half the pen width, so a 5-pixel pen adds 2 on each side.
    return GrowRect(PointsRect(), Pen().Width() / 2);
}

TRegion TPlanPolygon::GetRegion() const
{
    // Rebuilt only when the control pixels differ from those the cached region was built from.
    if (FRegionPoints != FScreenPoints) {
        // Any loop holds its points, even where the outline's fill leaves them unpainted.
        FRegion = TRegion::Polygon(FScreenPoints, TFillMode::Winding);
        FRegionPoints = FScreenPoints;
    }
    return FRegion;
}

void TPlanPolygon::Invalidate()
{
    if (FScreenPoints.empty() || !InvalidationWanted())
        return;
    // Grows the bounds again by the full pen width plus HandleSize, so the vertex marks are
    // repainted too.
    InvalidateArea(GrowRect(GetBounds(), Pen().Width() + HandleSize));
}

bool TPlanPolygon::ContainsPoint(int x, int y) const
{
    // The region lies inside the points' rectangle; building it is what costs.
    if (FScreenPoints.empty() || !PointInRectInclusive(QPoint(x, y), PointsRect()))
        return false;
    return GetRegion().Contains(x, y);
}

bool TPlanPolygon::NearOutline(int x, int y) const
{
    const QPoint p(x, y);
    // Segments run from each point to the next; with fewer than two points nothing is near.
    for (std::size_t i = 1; i < FScreenPoints.size(); ++i)
        if (PointNearSegment(p, FScreenPoints[i - 1], FScreenPoints[i], Pen().Width()))
            return true;
    return false;
}

// --- Drawing ----------------------------------------------------------------------------------

std::unique_ptr<TPlanObject> TPlanPolygon::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanPolygon>(owner);
}

void TPlanPolygon::Draw(TCanvas& canvas, int width, int height)
{
    if (!StartDraw(canvas, width, height))
        return;
    FillGradientInRegion(canvas);
    canvas.Polygon(FDrawPoints);
    DrawVertexMarks(canvas);
    DrawChildren(canvas, width, height);
}

void TPlanPolygon::DrawVertexMarks(TCanvas& canvas) const
{
    if (!ShowsSelectionMarks())
        return;
    PrepareMarks(canvas, false);
    DrawMarks(canvas, FDrawPoints);
}

// --- Pointer editing -----------------------------------------------------------------------

bool TPlanPolygon::HandleAt(int x, int y, SizingHandle& handle) const
{
    // The first vertex whose square holds the point wins; it is remembered through the mutable
    // field for ResizeTo.
    for (std::size_t i = 0; i < FScreenPoints.size(); ++i)
        if (InHandleSquare(x, y, FScreenPoints[i])) {
            FGrabbedVertex = static_cast<int>(i);
            handle = SizingHandle::Vertex;
            return true;
        }
    return false;
}

void TPlanPolygon::ResizeTo(QPoint p)
{
    // Does nothing unless the object is resizable and a vertex grabbed by HandleAt is still in the
    // list.
    if (!Resizable() || FGrabbedVertex < 0 || FGrabbedVertex >= PointCount())
        return;
    const auto i = static_cast<std::size_t>(FGrabbedVertex);
    Invalidate();
    StoreVertex(i, p);
    Invalidate();
}

void TPlanPolygon::StoreVertex(std::size_t index, QPoint p)
{
    FScreenPoints[index] = p;
    // Plan units are updated only when the owner has a size; otherwise only the control pixel
    // moves.
    if (Owner().Width() > 0 && Owner().Height() > 0) {
        std::int32_t x = FPoints[index].x();
        std::int32_t y = FPoints[index].y();
        StoreControlPoint(p, x, y);
        FPoints[index] = QPoint(x, y);
    }
}

void TPlanPolygon::StoreOrigin()
{
    if (FScreenPoints.empty())
        return;
    FOriginPoints = FScreenPoints;
    TPlanObject::StoreOrigin();
}

void TPlanPolygon::DragTo(QPoint p)
{
    Invalidate();
    // The offset from the mouse-down point is applied to the origin points, not the current ones,
    // so repeated calls do not add up: mouse-down (10, 10) and p (15, 12) shift every origin point
    // by (5, 2).
    const QPoint d = p - Owner().MouseDownPoint();
    std::vector<QPoint> moved(FOriginPoints.size());
    std::transform(FOriginPoints.begin(), FOriginPoints.end(), moved.begin(), [d](QPoint o) { return o + d; });
    // A clipped child stays where its parent can show at least one of its points.
    if (Parent() && Owner().Options().testFlag(TPlanOption::poChildrenClipping)) {
        const TRegion parentRegion = Parent()->GetRegion();
        // When no moved point would lie in the parent's region, the move is dropped and the points
        // stay where they were.
        if (std::none_of(moved.begin(), moved.end(), [&](QPoint q) { return parentRegion.Contains(q); }))
            return;
    }
    for (std::size_t i = 0; i < moved.size(); ++i)
        StoreVertex(i, moved[i]);
    Invalidate();
    TPlanObject::DragTo(p);
}

void TPlanPolygon::MoveBy(int dx, int dy)
{
    Invalidate();
    // Moves in plan units with clamping and recomputes each control pixel from the result.
    for (std::size_t i = 0; i < FPoints.size(); ++i) {
        FPoints[i] = Shifted(FPoints[i], dx, dy);
        FScreenPoints[i] = ToControl(FPoints[i].x(), FPoints[i].y());
    }
    Invalidate();
    TPlanObject::MoveBy(dx, dy);
}

// Point objects ignore ResizeBy; their vertices change through ResizeTo instead.
void TPlanPolygon::ResizeBy(int, int)
{
}

TPlanObject& TPlanPolygon::Clone(TPlanObject* newParent)
{
    // The copy is built from the property lines and then shifted 4 plan units right and down,
    // through SetPoint.
    auto& copy = static_cast<TPlanPolygon&>(CloneProperties(newParent));
    for (int i = 0; i < copy.PointCount(); ++i)
        copy.SetPoint(i, Shifted(copy.GetPoint(i), 4, 4));
    return copy;
}

// --- TPlanPolyLine -------------------------------------------------------------------------

std::unique_ptr<TPlanObject> TPlanPolyLine::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanPolyLine>(owner);
}

void TPlanPolyLine::Draw(TCanvas& canvas, int width, int height)
{
    if (!StartDraw(canvas, width, height))
        return;
    // A polyline draws an open line, with no gradient fill and no children.
    canvas.Polyline(DrawPoints());
    DrawVertexMarks(canvas);
}
