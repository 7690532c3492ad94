/*
 * A circle plan object kept as a centre (FX, FY) and a radius in plan units, converted to control
 * pixels for drawing, hit tests and mouse work. The Keys table reads and writes the three values
 * as X, Y and Radius. StoreOrigin records the centre on a press; DragTo and ResizeTo then capture
 * the old area before changing anything and pass it to InvalidateAfterChange, so both the
 * uncovered part and the new circle repaint. Distances are taken in doubles and truncated to
 * 64-bit integers.
 */
#include "plan/objects/Circle.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Trunc of the Euclidean distance, in 64 bits so far points cannot overflow.
std::int64_t Distance(QPoint a, QPoint b)
{
    const auto dx = static_cast<double>(a.x()) - b.x();
    const auto dy = static_cast<double>(a.y()) - b.y();
    // E.g. (0,0) to (3,4) gives 5, and (0,0) to (1,1) gives 1, since 1.414 is truncated.
    return static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

const CoordinateKeys<TPlanCircle, 3> TPlanCircle::Keys{{
    {QStringLiteral("X"), &TPlanCircle::FX},
    {QStringLiteral("Y"), &TPlanCircle::FY},
    {QStringLiteral("Radius"), &TPlanCircle::FRadius},
}};

void TPlanCircle::SetX(std::int32_t value)
{
    SetCoordinate(FX, value);
}

void TPlanCircle::SetY(std::int32_t value)
{
    SetCoordinate(FY, value);
}

void TPlanCircle::SetPixelRadius(int r)
{
    if (Owner().Width() <= 0)
        return;
    FRadius = ControlToPlanX(r);
}

int TPlanCircle::PixelRadius(int width, int height) const
{
    // The radius is converted as the x of the point (FRadius, 0).
    return ToPixels(FRadius, 0, width, height).x();
}

TRect TPlanCircle::GetBounds() const
{
    const QPoint c = GetCentre();
    // abs covers a negative radius, which ResizeBy can leave; half the pen width is added so a
    // thick outline stays inside. E.g. centre (100,100), radius 40 and pen 6 give (57,57,143,143).
    const int r = std::abs(GetPixelRadius()) + Pen().Width() / 2;
    return {c.x() - r, c.y() - r, c.x() + r, c.y() + r};
}

TRegion TPlanCircle::BoundsEllipse(int margin) const
{
    return TRegion::Ellipse(GrowRect(GetBounds(), margin));
}

TRegion TPlanCircle::GetRegion() const
{
    // Shrunk by the pen width plus a handle, so the region leaves out the rim ring that HandleAt
    // treats as handles.
    return BoundsEllipse(-(Pen().Width() + HandleSize));
}

std::unique_ptr<TPlanObject> TPlanCircle::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanCircle>(owner);
}

TPlanObject& TPlanCircle::Clone(TPlanObject* newParent)
{
    auto& copy = static_cast<TPlanCircle&>(CloneProperties(newParent));
    // The copy is offset by 4 plan units each way so it does not lie exactly over the original.
    copy.SetX(copy.FX + 4);
    copy.SetY(copy.FY + 4);
    return copy;
}

void TPlanCircle::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const QPoint c = ToPixels(FX, FY, width, height);
    const int r = PixelRadius(width, height);
    // The gradient goes in first, and the ellipse outline is drawn on top of it.
    FillGradientInRegion(canvas);
    canvas.Ellipse(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, false);
        // The marks sit on the four rim points.
        DrawMarks(canvas, RimPoints(c, r));
    }
    // Children are drawn after the circle, so they appear over it.
    DrawChildren(canvas, width, height);
}

bool TPlanCircle::ContainsPoint(int x, int y) const
{
    // Truncation makes the rim itself count as inside; e.g. with radius 10, a point at distance
    // 10.9 gives 10 and hits.
    return Distance(GetCentre(), QPoint(x, y)) <= GetPixelRadius();
}

bool TPlanCircle::HandleAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    const QPoint c = GetCentre();
    const int r = GetPixelRadius();
    // Compared in 64 bits, so r plus or minus HandleSize cannot overflow for a huge radius.
    const std::int64_t d = Distance(c, QPoint(x, y));
    // The rim ring, strictly between its two edges.
    if (d <= std::int64_t{r} - HandleSize || d >= std::int64_t{r} + HandleSize)
        return false;
    // A square on one of the four rim points names its edge handle before the quadrant rule is
    // tried.
    handle = HandleSquareAt(x, y, EdgeSquares(RimPoints(c, r)));
    if (handle != SizingHandle::None)
        return true;
    // Elsewhere on the ring, the corner of the quadrant; none straight on an axis.
    if (x < c.x() && y < c.y())
        handle = SizingHandle::TopLeft;
    else if (x > c.x() && y < c.y())
        handle = SizingHandle::TopRight;
    else if (x < c.x() && y > c.y())
        handle = SizingHandle::BottomLeft;
    else if (x > c.x() && y > c.y())
        handle = SizingHandle::BottomRight;
    return true;
}

std::array<QPoint, 4> TPlanCircle::RimPoints(QPoint centre, int radius)
{
    return {QPoint(centre.x(), centre.y() - radius), QPoint(centre.x() + radius, centre.y()),
        QPoint(centre.x(), centre.y() + radius), QPoint(centre.x() - radius, centre.y())};
}

void TPlanCircle::InvalidateAfterChange(const TRegion& oldArea)
{
    if (!InvalidationWanted())
        return;
    // The old area minus the new circle's interior is repainted, which clears what a shrink or
    // move left behind; Invalidate then repaints the new circle.
    const TRegion uncovered = oldArea.Subtracted(BoundsEllipse(-(Pen().Width() + HandleSize)));
    if (!uncovered.IsEmpty())
        InvalidateArea(uncovered);
    Invalidate();
}

void TPlanCircle::ResizeTo(QPoint p)
{
    if (!Resizable())
        return;
    // Grown by the pen width and a handle, which covers the outline and marks.
    const TRegion oldArea = BoundsEllipse(Pen().Width() + HandleSize);
    // Whatever handle was grabbed, the rim follows the pointer.
    if (Owner().GrabbedHandle() != SizingHandle::None) {
        const std::int64_t d = Distance(GetCentre(), p);
        // The distance is capped at the int maximum before it becomes the pixel radius.
        SetPixelRadius(static_cast<int>(std::min<std::int64_t>(d, std::numeric_limits<int>::max())));
    }
    InvalidateAfterChange(oldArea);
}

void TPlanCircle::StoreOrigin()
{
    const QPoint c = GetCentre();
    FOriginX = c.x();
    FOriginY = c.y();
    FOriginRadius = GetPixelRadius();
    TPlanObject::StoreOrigin();
}

void TPlanCircle::DragTo(QPoint p)
{
    // The pointer's travel since the press is added to the stored origin; e.g. origin (50,50),
    // press at (60,60) and pointer at (70,65) give (60,55).
    const QPoint centre = QPoint(FOriginX, FOriginY) + (p - Owner().MouseDownPoint());
    // A clipped child stays where its parent can show it.
    if (Parent() && Owner().Options().testFlag(TPlanOption::poChildrenClipping)
        && !Parent()->GetRegion().Contains(centre))
        return;
    const TRegion oldArea = BoundsEllipse(Pen().Width() + HandleSize);
    SetCentre(centre);
    InvalidateAfterChange(oldArea);
    TPlanObject::DragTo(p);
}

void TPlanCircle::StoreProperties()
{
    TPlanObject::StoreProperties();
    StoreCoordinates(*this, Keys, Properties());
}

bool TPlanCircle::IsPropertyName(QStringView key) const
{
    return TPlanObject::IsPropertyName(key) || IsCoordinateKey(Keys, key);
}

void TPlanCircle::ApplyProperties()
{
    TPlanObject::ApplyProperties();
    ApplyCoordinates(*this, Keys, Properties());
}

void TPlanCircle::MoveBy(int dx, int dy)
{
    Invalidate();
    // Plan units change here, with a repaint before and after, so both the old and the new area
    // are redrawn.
    FX += dx;
    FY += dy;
    Invalidate();
    TPlanObject::MoveBy(dx, dy);
}

void TPlanCircle::ResizeBy(int dx, int /*dy*/)
{
    Invalidate();
    // Only dx changes the radius, since the circle has one size.
    FRadius += dx;
    Invalidate();
}

void TPlanCircle::Invalidate()
{
    if (!InvalidationWanted())
        return;
    const QPoint c = GetCentre();
    // The margin adds twice the pen width and a handle to the radius, more than GetBounds adds, so
    // thick pens and marks are covered.
    const int m = std::abs(GetPixelRadius()) + 2 * Pen().Width() + HandleSize;
    InvalidateArea(TRegion::Ellipse(c.x() - m, c.y() - m, c.x() + m, c.y() + m));
}
