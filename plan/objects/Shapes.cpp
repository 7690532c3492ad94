/*
 * Implements the shapes defined by two corners: a shared base that keeps both corners in plan
 * units, with line, box and ellipse classes that differ in drawing, hit testing, handle lookup and
 * repaint area. Hit tests and handles work in control pixels through GetPoint1 and GetPoint2,
 * while Draw maps the stored values to the target size with ToPixels. DragTo offsets the pixel
 * corners saved by StoreOrigin, so StoreOrigin must run when a drag starts. DragTo and ResizeTo
 * both take the virtual OldArea before changing anything and pass it to InvalidateAfterChange, so
 * the old and new places repaint. StoreProperties and ApplyProperties carry the four coordinates
 * through Keys.
 */
#include "plan/objects/Shapes.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Canvas.h"

// --- TwoPointObject --------------------------------------------------------------

const CoordinateKeys<TwoPointObject, 4> TwoPointObject::Keys{{
    {QStringLiteral("X1"), &TwoPointObject::FX1},
    {QStringLiteral("Y1"), &TwoPointObject::FY1},
    {QStringLiteral("X2"), &TwoPointObject::FX2},
    {QStringLiteral("Y2"), &TwoPointObject::FY2},
}};

TwoPointObject::TwoPointObject(TPlanHost& owner) : TPlanObject(owner)
{
}

void TwoPointObject::SetX1(std::int32_t value)
{
    SetCoordinate(FX1, value);
}

void TwoPointObject::SetY1(std::int32_t value)
{
    SetCoordinate(FY1, value);
}

void TwoPointObject::SetX2(std::int32_t value)
{
    SetCoordinate(FX2, value);
}

void TwoPointObject::SetY2(std::int32_t value)
{
    SetCoordinate(FY2, value);
}

TRect TwoPointObject::CornerRect() const
{
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    return NormalizeRect(p1.x(), p1.y(), p2.x(), p2.y());
}

// Half the pen width is added because the pen straddles the outline; with a pen width of 5 the
// rectangle grows by 5 / 2 = 2 pixels on each side.
TRect TwoPointObject::GetBounds() const
{
    return GrowRect(CornerRect(), Pen().Width() / 2);
}

// The copy is shifted by 4 stored units on each coordinate so it does not sit exactly on the
// original; going through the setters makes each shift invalidate.
TPlanObject& TwoPointObject::Clone(TPlanObject* newParent)
{
    auto& copy = static_cast<TwoPointObject&>(CloneProperties(newParent));
    copy.SetX1(copy.FX1 + 4);
    copy.SetY1(copy.FY1 + 4);
    copy.SetX2(copy.FX2 + 4);
    copy.SetY2(copy.FY2 + 4);
    return copy;
}

// Records the control-pixel corners that DragTo adds the mouse offset to, before the base records
// its own state.
void TwoPointObject::StoreOrigin()
{
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    FOriginX1 = p1.x();
    FOriginY1 = p1.y();
    FOriginX2 = p2.x();
    FOriginY2 = p2.y();
    TPlanObject::StoreOrigin();
}

// The base writes its keys first, then the four coordinates are written under the names in Keys.
void TwoPointObject::StoreProperties()
{
    TPlanObject::StoreProperties();
    StoreCoordinates(*this, Keys, Properties());
}

// Claims X1, Y1, X2 and Y2 in addition to every key the base claims.
bool TwoPointObject::IsPropertyName(QStringView key) const
{
    return TPlanObject::IsPropertyName(key) || IsCoordinateKey(Keys, key);
}

// Invalidating before and after the shift repaints both the old and the new position.
void TwoPointObject::MoveBy(int dx, int dy)
{
    Invalidate();
    FX1 += dx;
    FX2 += dx;
    FY1 += dy;
    FY2 += dy;
    Invalidate();
    TPlanObject::MoveBy(dx, dy);
}

// Only the second point moves, so the first point is the anchor of a resize; unlike MoveBy, no
// base call follows.
void TwoPointObject::ResizeBy(int dx, int dy)
{
    Invalidate();
    FX2 += dx;
    FY2 += dy;
    Invalidate();
}

// The margin of a full pen width plus HandleSize covers the pen and the selection marks drawn at
// the points.
void TwoPointObject::Invalidate()
{
    if (!InvalidationWanted())
        return;
    InvalidateArea(GrowRect(CornerRect(), Pen().Width() + HandleSize));
}

// The base reads its keys first, then the coordinates are read through Keys.
void TwoPointObject::ApplyProperties()
{
    TPlanObject::ApplyProperties();
    ApplyCoordinates(*this, Keys, Properties());
}

// Both corners move from the saved origins by the offset from the mouse-down point, so repeated
// calls during one drag do not add up. Example: origin (10,10), mouse down at (100,100), pointer
// now at (105,98): d is (5,-2) and new1 is (15,8).
void TwoPointObject::DragTo(QPoint p)
{
    const QPoint d = p - Owner().MouseDownPoint();
    const QPoint new1 = QPoint(FOriginX1, FOriginY1) + d;
    const QPoint new2 = QPoint(FOriginX2, FOriginY2) + d;
    // A clipped child stays where its parent can show it.
    if (Parent() && Owner().Options().testFlag(TPlanOption::poChildrenClipping)) {
        // The drag is refused only when both new points lie outside the parent's region; one point
        // inside is enough.
        const TRegion parentRegion = Parent()->GetRegion();
        if (!parentRegion.Contains(new1) && !parentRegion.Contains(new2))
            return;
    }
    // Taken before the points change, so it still describes where the object was.
    const TRegion oldArea = OldArea(DragMargin());
    SetPoint1(new1);
    SetPoint2(new2);
    InvalidateAfterChange(oldArea);
    TPlanObject::DragTo(p);
}

// A rectangle around the bounds, grown by the margin the caller chooses.
TRegion TwoPointObject::OldArea(int margin) const
{
    return TRegion::Rect(GrowRect(GetBounds(), margin));
}

// The bounds shrunk by the same pen width plus HandleSize that Invalidate grows by.
TRegion TwoPointObject::InnerArea() const
{
    return TRegion::Rect(GrowRect(GetBounds(), -(Pen().Width() + HandleSize)));
}

void TwoPointObject::InvalidateAfterChange(const TRegion& oldArea)
{
    if (!InvalidationWanted())
        return;
    // The inner area is removed because Invalidate below repaints the object's current place
    // anyway; only the strip left uncovered needs its own repaint.
    const TRegion uncovered = oldArea.Subtracted(InnerArea());
    if (!uncovered.IsEmpty())
        InvalidateArea(uncovered);
    Invalidate();
}

int TwoPointObject::DragMargin() const
{
    return Pen().Width() + HandleSize;
}

// Uses the fixed margin of pen width plus HandleSize rather than the virtual DragMargin, so a
// box's larger drag margin does not apply here.
void TwoPointObject::ResizeTo(QPoint p)
{
    if (!Resizable())
        return;
    const TRegion oldArea = OldArea(Pen().Width() + HandleSize);
    MoveHandle(Owner().GrabbedHandle(), p);
    InvalidateAfterChange(oldArea);
}

// --- TPlanLine ----------------------------------------------------------------------

TRegion TPlanLine::GetRegion() const
{
    // A line clips its children to nothing.
    return {};
}

// Makes a fresh object of the same class on the given host.
std::unique_ptr<TPlanObject> TPlanLine::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanLine>(owner);
}

void TPlanLine::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    // Both ends are mapped to the target's pixel size given by width and height.
    const std::array<QPoint, 2> points{ToPixels(FX1, FY1, width, height), ToPixels(FX2, FY2, width, height)};
    canvas.Polyline(points);
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, false);
        DrawMarks(canvas, points);
    }
}

// Left and top edge handles move point 1 and any other handle moves point 2, matching the handles
// HandleAt hands out.
void TPlanLine::MoveHandle(SizingHandle handle, QPoint p)
{
    if (handle == SizingHandle::LeftEdge || handle == SizingHandle::TopEdge)
        SetPoint1(p);
    else
        SetPoint2(p);
}

bool TPlanLine::ContainsPoint(int x, int y) const
{
    // The pen width is the tolerance around the segment.
    return PointNearSegment(QPoint(x, y), GetPoint1(), GetPoint2(), Pen().Width());
}

bool TPlanLine::HandleAt(int x, int y, SizingHandle& handle) const
{
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    // The ends are the left and right edges, or the top and bottom ones for a
    // line written right to left.
    const bool leftToRight = p1.x() < p2.x();
    const std::array<HandleSquare, 2> ends{{
        {p1, leftToRight ? SizingHandle::LeftEdge : SizingHandle::TopEdge},
        {p2, leftToRight ? SizingHandle::RightEdge : SizingHandle::BottomEdge},
    }};
    handle = HandleSquareAt(x, y, ends);
    return handle != SizingHandle::None;
}

// --- TPlanBox -------------------------------------------------------------------------

std::unique_ptr<TPlanObject> TPlanBox::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanBox>(owner);
}

// The fill is inset by the pen width so the outline drawn afterwards covers its edge; children are
// drawn last and so lie on top.
void TPlanBox::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const QPoint p1 = ToPixels(FX1, FY1, width, height);
    const QPoint p2 = ToPixels(FX2, FY2, width, height);
    // Inside the outline; inverted corners give an empty rectangle, which fills nothing.
    const int w = Pen().Width();
    FillGradient(canvas, TRect(p1.x() + w, p1.y() + w, p2.x() - w, p2.y() - w));
    canvas.Rectangle(p1.x(), p1.y(), p2.x(), p2.y());
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, true);
        const std::array<QPoint, 4> marks{p1, QPoint(p2.x(), p1.y()), p2, QPoint(p1.x(), p2.y())};
        DrawMarks(canvas, marks);
    }
    DrawChildren(canvas, width, height);
}

// Point 1 is treated as the top-left corner and point 2 as the bottom-right one, so TopRight takes
// its y for point 1 and its x for point 2, and BottomLeft the other way round. None and Vertex
// change nothing.
void TPlanBox::MoveHandle(SizingHandle handle, QPoint p)
{
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    switch (handle) {
    case SizingHandle::LeftEdge:
        SetPoint1(QPoint(p.x(), p1.y()));
        break;
    case SizingHandle::TopLeft:
        SetPoint1(p);
        break;
    case SizingHandle::TopEdge:
        SetPoint1(QPoint(p1.x(), p.y()));
        break;
    case SizingHandle::TopRight:
        SetPoint1(QPoint(p1.x(), p.y()));
        SetPoint2(QPoint(p.x(), p2.y()));
        break;
    case SizingHandle::RightEdge:
        SetPoint2(QPoint(p.x(), p2.y()));
        break;
    case SizingHandle::BottomRight:
        SetPoint2(p);
        break;
    case SizingHandle::BottomEdge:
        SetPoint2(QPoint(p2.x(), p.y()));
        break;
    case SizingHandle::BottomLeft:
        SetPoint1(QPoint(p.x(), p1.y()));
        SetPoint2(QPoint(p2.x(), p.y()));
        break;
    case SizingHandle::None:
    case SizingHandle::Vertex:
        break;
    }
}

bool TPlanBox::ContainsPoint(int x, int y) const
{
    // Points on the edges count as inside.
    return PointInRectInclusive(QPoint(x, y), CornerRect());
}

bool TPlanBox::HandleAt(int x, int y, SizingHandle& handle) const
{
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    const std::array<HandleSquare, 4> corners{{
        {p1, SizingHandle::TopLeft},
        {QPoint(p2.x(), p1.y()), SizingHandle::TopRight},
        {p2, SizingHandle::BottomRight},
        {QPoint(p1.x(), p2.y()), SizingHandle::BottomLeft},
    }};
    // Corner squares are tested first, so a corner wins over the edge bands that overlap it.
    handle = HandleSquareAt(x, y, corners);
    if (handle != SizingHandle::None)
        return true;
    // Then the bands along the edges. The side bands are not normalised: with
    // Y2 above Y1 they hold no point.
    const QPoint q(x, y);
    if (PointInRectInclusive(q, NormalizeRect(p1.x(), p1.y() - HandleSize, p2.x(), p1.y() + HandleSize)))
        handle = SizingHandle::TopEdge;
    else if (PointInRectInclusive(q, TRect(p2.x() - HandleSize, p1.y(), p2.x() + HandleSize, p2.y())))
        handle = SizingHandle::RightEdge;
    else if (PointInRectInclusive(q, NormalizeRect(p1.x(), p2.y() - HandleSize, p2.x(), p2.y() + HandleSize)))
        handle = SizingHandle::BottomEdge;
    else if (PointInRectInclusive(q, TRect(p1.x() - HandleSize, p1.y(), p1.x() + HandleSize, p2.y())))
        handle = SizingHandle::LeftEdge;
    return handle != SizingHandle::None;
}

int TPlanBox::DragMargin() const
{
    // Twice HandleSize, against once in the base class and the ellipse.
    return Pen().Width() + 2 * HandleSize;
}

// --- TPlanEllipse ------------------------------------------------------------------------

TRegion TPlanEllipse::GetRegion() const
{
    // The ellipse lies inside the bounds shrunk by pen width plus HandleSize, the same inset as
    // the base InnerArea.
    return TRegion::Ellipse(GrowRect(GetBounds(), -(Pen().Width() + HandleSize)));
}

std::unique_ptr<TPlanObject> TPlanEllipse::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanEllipse>(owner);
}

// Halves use integer division. Example: p1=(0,0), p2=(11,5) gives dx 5 and dy 2, so top (5,0),
// right (11,2), bottom (5,5), left (0,2).
std::array<QPoint, 4> TPlanEllipse::SideMidpoints(QPoint p1, QPoint p2) const
{
    const int dx = (p2.x() - p1.x()) / 2;
    const int dy = (p2.y() - p1.y()) / 2;
    return {QPoint(p1.x() + dx, p1.y()), QPoint(p2.x(), p1.y() + dy), QPoint(p1.x() + dx, p2.y()),
        QPoint(p1.x(), p1.y() + dy)};
}

void TPlanEllipse::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const QPoint p1 = ToPixels(FX1, FY1, width, height);
    const QPoint p2 = ToPixels(FX2, FY2, width, height);
    // The gradient is filled through the object's region rather than a rectangle.
    FillGradientInRegion(canvas);
    canvas.Ellipse(p1.x(), p1.y(), p2.x(), p2.y());
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, false);
        DrawMarks(canvas, SideMidpoints(p1, p2));
    }
    DrawChildren(canvas, width, height);
}

// A rejected move leaves the ellipse unchanged. Example: with p2.x() at 100, a left edge moved to
// 100 minus minimum is refused and one pixel further left is accepted. Corner handles fall to the
// default case and are ignored.
void TPlanEllipse::MoveHandle(SizingHandle handle, QPoint p)
{
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    constexpr int minimum = 2 * HandleSize;
    bool keepsShape = false;
    switch (handle) {
    case SizingHandle::LeftEdge:
        keepsShape = p.x() + minimum < p2.x();
        break;
    case SizingHandle::TopEdge:
        keepsShape = p.y() + minimum < p2.y();
        break;
    case SizingHandle::RightEdge:
        keepsShape = p1.x() < p.x() - minimum;
        break;
    case SizingHandle::BottomEdge:
        keepsShape = p1.y() < p.y() - minimum;
        break;
    default:
        break;
    }
    if (keepsShape)
        TPlanBox::MoveHandle(handle, p);
}

bool TPlanEllipse::ContainsPoint(int x, int y) const
{
    // The region lies inside the bounds; building it is what costs, and a
    // pointer move asks every object of the page.
    if (!PointInRectInclusive(QPoint(x, y), GetBounds()))
        return false;
    return GetRegion().Contains(x, y);
}

bool TPlanEllipse::HandleAt(int x, int y, SizingHandle& handle) const
{
    // Only the four side midpoints offer handles; an ellipse has no corner handles.
    handle = HandleSquareAt(x, y, EdgeSquares(SideMidpoints(GetPoint1(), GetPoint2())));
    return handle != SizingHandle::None;
}

void TPlanEllipse::Invalidate()
{
    if (!InvalidationWanted())
        return;
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    const int margin = HandleSize + Pen().Width();
    // The repaint area is an ellipse rather than a rectangle, built from the control-pixel corners
    // grown by the margin on every side.
    InvalidateArea(TRegion::Ellipse(p1.x() - margin, p1.y() - margin, p2.x() + margin, p2.y() + margin));
}

TRegion TPlanEllipse::OldArea(int margin) const
{
    // Elliptical, so a drag or resize repaints less than the base rectangle would.
    return TRegion::Ellipse(GrowRect(GetBounds(), margin));
}

TRegion TPlanEllipse::InnerArea() const
{
    // The region itself is what the ellipse surely covers after a change.
    return GetRegion();
}

int TPlanEllipse::DragMargin() const
{
    // Back to the base margin of one HandleSize, undoing the box's doubled value.
    return Pen().Width() + HandleSize;
}
