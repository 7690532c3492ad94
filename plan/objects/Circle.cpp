#include "plan/objects/Circle.h"

#include "plan/PlanUtils.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const QString KeyX = QStringLiteral("X");
const QString KeyY = QStringLiteral("Y");
const QString KeyRadius = QStringLiteral("Radius");

TRect Grown(const TRect& r, int margin)
{
    return {r.Left - margin, r.Top - margin, r.Right + margin, r.Bottom + margin};
}

// Trunc of the Euclidean distance, in 64 bits so far points cannot overflow.
std::int64_t Distance(QPoint a, QPoint b)
{
    const auto dx = static_cast<double>(a.x()) - b.x();
    const auto dy = static_cast<double>(a.y()) - b.y();
    return static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

void TPlanCircle::SetX(std::int32_t value)
{
    SetCoordinate(FX, value);
}

void TPlanCircle::SetY(std::int32_t value)
{
    SetCoordinate(FY, value);
}

void TPlanCircle::SetRadius(std::int32_t value)
{
    SetCoordinate(FRadius, value);
}

void TPlanCircle::SetPixelRadius(int r)
{
    const int width = Owner().width();
    if (width <= 0)
        return;
    const long double units = std::trunc(static_cast<long double>(Owner().ScaleX()) / width * r);
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    FRadius = static_cast<std::int32_t>(std::clamp(units, lo, hi));
}

int TPlanCircle::PixelRadius(int width, int height) const
{
    return ToPixels(FRadius, 0, width, height).x();
}

TRect TPlanCircle::GetBounds() const
{
    const QPoint c = GetCentre();
    const int r = std::abs(GetPixelRadius()) + Pen().Width() / 2;
    return {c.x() - r, c.y() - r, c.x() + r, c.y() + r};
}

TRegion TPlanCircle::BoundsEllipse(int margin) const
{
    return TRegion::Ellipse(Grown(GetBounds(), margin));
}

TRegion TPlanCircle::GetRegion() const
{
    return BoundsEllipse(-(Pen().Width() + HandleSize));
}

std::unique_ptr<TPlanObject> TPlanCircle::Create(TCorvanPlan& owner) const
{
    return std::make_unique<TPlanCircle>(owner);
}

TPlanObject& TPlanCircle::Clone(TPlanObject* newParent)
{
    auto& copy = static_cast<TPlanCircle&>(CloneProperties(newParent));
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
    const TGradientRecord& gradient = Gradient();
    if (gradient.Active) {
        GradientFillRegion(canvas, GetBounds(), GetRegion(), gradient.StartColor, gradient.EndColor,
                           gradient.Direction, gradient.Colors);
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Brush().SetBitmap(nullptr);
    }
    canvas.Ellipse(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, false);
        const std::array<QPoint, 4> marks{QPoint(c.x(), c.y() - r), QPoint(c.x() + r, c.y()),
                                          QPoint(c.x(), c.y() + r), QPoint(c.x() - r, c.y())};
        DrawMarks(canvas, marks);
    }
    DrawChildren(canvas, width, height);
}

bool TPlanCircle::ContainsPoint(int x, int y) const
{
    return Distance(GetCentre(), QPoint(x, y)) <= GetPixelRadius();
}

bool TPlanCircle::HandleAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    const QPoint c = GetCentre();
    const std::int64_t r = GetPixelRadius();
    const std::int64_t d = Distance(c, QPoint(x, y));
    // The rim ring, strictly between its two edges.
    if (d <= r - HandleSize || d >= r + HandleSize)
        return false;
    const int ri = static_cast<int>(r);
    const std::array<QPoint, 4> squares{QPoint(c.x(), c.y() - ri), QPoint(c.x() + ri, c.y()),
                                        QPoint(c.x(), c.y() + ri), QPoint(c.x() - ri, c.y())};
    static constexpr SizingHandle numbers[] = {SizingHandle::TopEdge, SizingHandle::RightEdge,
                                               SizingHandle::BottomEdge, SizingHandle::LeftEdge};
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (InHandleSquare(x, y, squares[i])) {
            handle = numbers[i];
            return true;
        }
    }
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

void TPlanCircle::InvalidateAfterChange(const TRegion& oldArea)
{
    if (!InvalidationWanted())
        return;
    const TRegion uncovered = oldArea.Subtracted(BoundsEllipse(-(Pen().Width() + HandleSize)));
    if (!uncovered.IsEmpty())
        InvalidateArea(uncovered);
    Invalidate();
}

void TPlanCircle::ResizeTo(QPoint p)
{
    if (!Resizable())
        return;
    const TRegion oldArea = BoundsEllipse(Pen().Width() + HandleSize);
    // Whatever handle was grabbed, the rim follows the pointer.
    if (Owner().GrabbedHandle() != SizingHandle::None) {
        const std::int64_t d = Distance(GetCentre(), p);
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
    PropertyList& p = Properties();
    p.SetValue(KeyX, IntegerToText(FX));
    p.SetValue(KeyY, IntegerToText(FY));
    p.SetValue(KeyRadius, IntegerToText(FRadius));
}

bool TPlanCircle::IsPropertyName(QStringView key) const
{
    if (TPlanObject::IsPropertyName(key))
        return true;
    return key.compare(KeyX, Qt::CaseInsensitive) == 0 || key.compare(KeyY, Qt::CaseInsensitive) == 0
        || key.compare(KeyRadius, Qt::CaseInsensitive) == 0;
}

void TPlanCircle::ApplyProperties()
{
    TPlanObject::ApplyProperties();
    const PropertyList& p = Properties();
    ReadCoordinate(p, KeyX, FX);
    ReadCoordinate(p, KeyY, FY);
    ReadCoordinate(p, KeyRadius, FRadius);
}

void TPlanCircle::MoveBy(int dx, int dy)
{
    Invalidate();
    FX += dx;
    FY += dy;
    Invalidate();
    TPlanObject::MoveBy(dx, dy);
}

void TPlanCircle::ResizeBy(int dx, int /*dy*/)
{
    Invalidate();
    FRadius += dx;
    Invalidate();
}

void TPlanCircle::Invalidate()
{
    if (!InvalidationWanted())
        return;
    const QPoint c = GetCentre();
    const int m = std::abs(GetPixelRadius()) + 2 * Pen().Width() + HandleSize;
    InvalidateArea(TRegion::Ellipse(c.x() - m, c.y() - m, c.x() + m, c.y() + m));
}
