#include "plan/objects/Shapes.h"

#include "plan/PlanUtils.h"
#include "platform/Canvas.h"

namespace {

const QString KeyX1 = QStringLiteral("X1");
const QString KeyY1 = QStringLiteral("Y1");
const QString KeyX2 = QStringLiteral("X2");
const QString KeyY2 = QStringLiteral("Y2");

TRect Grown(const TRect& r, int margin)
{
    return {r.Left - margin, r.Top - margin, r.Right + margin, r.Bottom + margin};
}

} // namespace

// --- TwoPointObject --------------------------------------------------------------

TwoPointObject::TwoPointObject(TCorvanPlan& owner)
    : TPlanObject(owner)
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

TRect TwoPointObject::GetBounds() const
{
    return Grown(CornerRect(), Pen().Width() / 2);
}

TPlanObject& TwoPointObject::Clone(TPlanObject* newParent)
{
    auto& copy = static_cast<TwoPointObject&>(CloneProperties(newParent));
    copy.SetX1(copy.FX1 + 4);
    copy.SetY1(copy.FY1 + 4);
    copy.SetX2(copy.FX2 + 4);
    copy.SetY2(copy.FY2 + 4);
    return copy;
}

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

void TwoPointObject::StoreProperties()
{
    TPlanObject::StoreProperties();
    PropertyList& p = Properties();
    p.SetValue(KeyX1, IntegerToText(FX1));
    p.SetValue(KeyY1, IntegerToText(FY1));
    p.SetValue(KeyX2, IntegerToText(FX2));
    p.SetValue(KeyY2, IntegerToText(FY2));
}

bool TwoPointObject::IsPropertyName(QStringView key) const
{
    if (TPlanObject::IsPropertyName(key))
        return true;
    return key.compare(KeyX1, Qt::CaseInsensitive) == 0 || key.compare(KeyX2, Qt::CaseInsensitive) == 0
        || key.compare(KeyY1, Qt::CaseInsensitive) == 0 || key.compare(KeyY2, Qt::CaseInsensitive) == 0;
}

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

void TwoPointObject::ResizeBy(int dx, int dy)
{
    Invalidate();
    FX2 += dx;
    FY2 += dy;
    Invalidate();
}

void TwoPointObject::Invalidate()
{
    if (!InvalidationWanted())
        return;
    InvalidateArea(Grown(CornerRect(), Pen().Width() + HandleSize));
}

void TwoPointObject::ApplyProperties()
{
    TPlanObject::ApplyProperties();
    const PropertyList& p = Properties();
    ReadCoordinate(p, KeyX1, FX1);
    ReadCoordinate(p, KeyY1, FY1);
    ReadCoordinate(p, KeyX2, FX2);
    ReadCoordinate(p, KeyY2, FY2);
}

void TwoPointObject::DragTo(QPoint p)
{
    const QPoint d = p - Owner().MouseDownPoint();
    const QPoint new1 = QPoint(FOriginX1, FOriginY1) + d;
    const QPoint new2 = QPoint(FOriginX2, FOriginY2) + d;
    // A clipped child stays where its parent can show it.
    if (Parent() && Owner().Options().testFlag(TPlanOption::poChildrenClipping)) {
        const TRegion parentRegion = Parent()->GetRegion();
        if (!parentRegion.Contains(new1) && !parentRegion.Contains(new2))
            return;
    }
    const TRegion oldArea = OldArea(DragMargin());
    SetPoint1(new1);
    SetPoint2(new2);
    InvalidateAfterChange(oldArea);
    TPlanObject::DragTo(p);
}

TRegion TwoPointObject::OldArea(int margin) const
{
    return TRegion::Rect(Grown(GetBounds(), margin));
}

TRegion TwoPointObject::InnerArea() const
{
    return TRegion::Rect(Grown(GetBounds(), -(Pen().Width() + HandleSize)));
}

void TwoPointObject::InvalidateAfterChange(const TRegion& oldArea)
{
    if (!InvalidationWanted())
        return;
    const TRegion uncovered = oldArea.Subtracted(InnerArea());
    if (!uncovered.IsEmpty())
        InvalidateArea(uncovered);
    Invalidate();
}

int TwoPointObject::DragMargin() const
{
    return Pen().Width() + HandleSize;
}

// --- TPlanLine ----------------------------------------------------------------------

TRegion TPlanLine::GetRegion() const
{
    // A line clips its children to nothing.
    return {};
}

std::unique_ptr<TPlanObject> TPlanLine::Create(TCorvanPlan& owner) const
{
    return std::make_unique<TPlanLine>(owner);
}

void TPlanLine::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const std::array<QPoint, 2> points{ToPixels(FX1, FY1, width, height), ToPixels(FX2, FY2, width, height)};
    canvas.Polyline(points);
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, false);
        DrawMarks(canvas, points);
    }
}

void TPlanLine::ResizeTo(QPoint p)
{
    if (!Resizable())
        return;
    const TRegion oldArea = OldArea(Pen().Width() + HandleSize);
    const SizingHandle handle = Owner().GrabbedHandle();
    if (handle == SizingHandle::LeftEdge || handle == SizingHandle::TopEdge)
        SetPoint1(p);
    else
        SetPoint2(p);
    InvalidateAfterChange(oldArea);
}

bool TPlanLine::ContainsPoint(int x, int y) const
{
    return PointNearSegment(QPoint(x, y), GetPoint1(), GetPoint2(), Pen().Width());
}

bool TPlanLine::HandleAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    const bool leftToRight = p1.x() < p2.x();
    if (InHandleSquare(x, y, p1))
        handle = leftToRight ? SizingHandle::LeftEdge : SizingHandle::TopEdge;
    else if (InHandleSquare(x, y, p2))
        handle = leftToRight ? SizingHandle::RightEdge : SizingHandle::BottomEdge;
    return handle != SizingHandle::None;
}

// --- TPlanBox -------------------------------------------------------------------------

std::unique_ptr<TPlanObject> TPlanBox::Create(TCorvanPlan& owner) const
{
    return std::make_unique<TPlanBox>(owner);
}

void TPlanBox::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const QPoint p1 = ToPixels(FX1, FY1, width, height);
    const QPoint p2 = ToPixels(FX2, FY2, width, height);
    const TGradientRecord& gradient = Gradient();
    if (gradient.Active) {
        // Inside the outline; inverted corners give an empty rectangle, which fills nothing.
        const int w = Pen().Width();
        GradientFill(canvas, TRect(p1.x() + w, p1.y() + w, p2.x() - w, p2.y() - w), gradient.StartColor,
                     gradient.EndColor, gradient.Direction, gradient.Colors);
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Brush().SetBitmap(nullptr);
    }
    canvas.Rectangle(p1.x(), p1.y(), p2.x(), p2.y());
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, true);
        const std::array<QPoint, 4> marks{p1, QPoint(p2.x(), p1.y()), p2, QPoint(p1.x(), p2.y())};
        DrawMarks(canvas, marks);
    }
    DrawChildren(canvas, width, height);
}

void TPlanBox::ResizeTo(QPoint p)
{
    if (!Resizable())
        return;
    const TRegion oldArea = OldArea(Pen().Width() + HandleSize);
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    switch (Owner().GrabbedHandle()) {
    case SizingHandle::LeftEdge: SetPoint1(QPoint(p.x(), p1.y())); break;
    case SizingHandle::TopLeft: SetPoint1(p); break;
    case SizingHandle::TopEdge: SetPoint1(QPoint(p1.x(), p.y())); break;
    case SizingHandle::TopRight:
        SetPoint1(QPoint(p1.x(), p.y()));
        SetPoint2(QPoint(p.x(), p2.y()));
        break;
    case SizingHandle::RightEdge: SetPoint2(QPoint(p.x(), p2.y())); break;
    case SizingHandle::BottomRight: SetPoint2(p); break;
    case SizingHandle::BottomEdge: SetPoint2(QPoint(p2.x(), p.y())); break;
    case SizingHandle::BottomLeft:
        SetPoint1(QPoint(p.x(), p1.y()));
        SetPoint2(QPoint(p2.x(), p.y()));
        break;
    default: break;
    }
    InvalidateAfterChange(oldArea);
}

bool TPlanBox::ContainsPoint(int x, int y) const
{
    return PointInRectInclusive(QPoint(x, y), CornerRect());
}

bool TPlanBox::HandleAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    const QPoint q(x, y);
    if (InHandleSquare(x, y, p1))
        handle = SizingHandle::TopLeft;
    else if (InHandleSquare(x, y, QPoint(p2.x(), p1.y())))
        handle = SizingHandle::TopRight;
    else if (InHandleSquare(x, y, p2))
        handle = SizingHandle::BottomRight;
    else if (InHandleSquare(x, y, QPoint(p1.x(), p2.y())))
        handle = SizingHandle::BottomLeft;
    else if (PointInRectInclusive(q, NormalizeRect(p1.x(), p1.y() - HandleSize, p2.x(), p1.y() + HandleSize)))
        handle = SizingHandle::TopEdge;
    // The side bands are not normalised: with Y2 above Y1 they hold no point.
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
    return Pen().Width() + 2 * HandleSize;
}

// --- TPlanEllipse ------------------------------------------------------------------------

TRegion TPlanEllipse::GetRegion() const
{
    return TRegion::Ellipse(Grown(GetBounds(), -(Pen().Width() + HandleSize)));
}

std::unique_ptr<TPlanObject> TPlanEllipse::Create(TCorvanPlan& owner) const
{
    return std::make_unique<TPlanEllipse>(owner);
}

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
    const TGradientRecord& gradient = Gradient();
    if (gradient.Active) {
        GradientFillRegion(canvas, GetBounds(), GetRegion(), gradient.StartColor, gradient.EndColor,
                           gradient.Direction, gradient.Colors);
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Brush().SetBitmap(nullptr);
    }
    canvas.Ellipse(p1.x(), p1.y(), p2.x(), p2.y());
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, false);
        DrawMarks(canvas, SideMidpoints(p1, p2));
    }
    DrawChildren(canvas, width, height);
}

void TPlanEllipse::ResizeTo(QPoint p)
{
    if (!Resizable())
        return;
    const TRegion oldArea = OldArea(Pen().Width() + HandleSize);
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    // The handles cannot turn the ellipse inside out or make it smaller than
    // two handles across.
    switch (Owner().GrabbedHandle()) {
    case SizingHandle::LeftEdge:
        if (p.x() + 2 * HandleSize < p2.x())
            SetPoint1(QPoint(p.x(), p1.y()));
        break;
    case SizingHandle::TopEdge:
        if (p.y() + 2 * HandleSize < p2.y())
            SetPoint1(QPoint(p1.x(), p.y()));
        break;
    case SizingHandle::RightEdge:
        if (p1.x() < p.x() - 2 * HandleSize)
            SetPoint2(QPoint(p.x(), p2.y()));
        break;
    case SizingHandle::BottomEdge:
        if (p1.y() < p.y() - 2 * HandleSize)
            SetPoint2(QPoint(p2.x(), p.y()));
        break;
    default:
        break;
    }
    InvalidateAfterChange(oldArea);
}

bool TPlanEllipse::ContainsPoint(int x, int y) const
{
    return GetRegion().Contains(x, y);
}

bool TPlanEllipse::HandleAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    static constexpr SizingHandle numbers[] = {SizingHandle::TopEdge, SizingHandle::RightEdge,
                                               SizingHandle::BottomEdge, SizingHandle::LeftEdge};
    const std::array<QPoint, 4> points = SideMidpoints(GetPoint1(), GetPoint2());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (InHandleSquare(x, y, points[i])) {
            handle = numbers[i];
            return true;
        }
    }
    return false;
}

void TPlanEllipse::Invalidate()
{
    if (!InvalidationWanted())
        return;
    const QPoint p1 = GetPoint1();
    const QPoint p2 = GetPoint2();
    const int margin = HandleSize + Pen().Width();
    InvalidateArea(TRegion::Ellipse(p1.x() - margin, p1.y() - margin, p2.x() + margin, p2.y() + margin));
}

TRegion TPlanEllipse::OldArea(int margin) const
{
    return TRegion::Ellipse(Grown(GetBounds(), margin));
}

TRegion TPlanEllipse::InnerArea() const
{
    return TRegion::Ellipse(Grown(GetBounds(), -(Pen().Width() + HandleSize)));
}

int TPlanEllipse::DragMargin() const
{
    return Pen().Width() + HandleSize;
}
