/*
 * Gives every plan object its shared behaviour: unhooking on destruction and Delete, keeping the
 * parent and child lists, forwarding the default operations to the children, mapping plan units to
 * pixels and back, and the drawing and repaint helpers. The children vector sets drawing order:
 * DrawChildren walks it forward, so the last child is painted on top, and ChildAt walks it
 * backward, so the topmost child is hit first. Every repaint goes through InvalidationWanted, so
 * nothing is invalidated once Delete has set FDeleting.
 */
#include "plan/objects/PlanObject.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Trunc(extent / scale * value) in extended precision. A scale of 0 or less
// (a plan that has not read its "Scale" line) maps everything to 0 rather
// than dividing by zero.
int ScaleToPixels(int extent, int scale, std::int32_t value)
{
    if (scale <= 0)
        return 0;
    // For example, extent 800, scale 1000 and value 250 give 800 / 1000 * 250 = 200. Truncation is
    // toward zero, so value -1 gives -0.8 and becomes 0.
    const long double pixels = std::trunc(static_cast<long double>(extent) / scale * value);
    constexpr long double lo = std::numeric_limits<int>::min();
    constexpr long double hi = std::numeric_limits<int>::max();
    // The result is clamped before the cast, because converting an out-of-range long double to int
    // is undefined.
    return static_cast<int>(std::clamp(pixels, lo, hi));
}

// Trunc(scale / extent * pixels), the way back for pointer editing.
std::int32_t PixelsToPlan(int scale, int extent, int pixels)
{
    // There is no guard here against an extent of 0; StoreControlPoint checks it, and
    // ControlToPlanX requires a control width. For example, scale 1000, extent 800 and 200 pixels
    // give 250 units.
    const long double units = std::trunc(static_cast<long double>(scale) / extent * pixels);
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(units, lo, hi));
}
}  // namespace

// The object starts on the host's current layer, which is created if needed, and takes the host's
// current pen and brush.
TPlanObject::TPlanObject(TPlanHost& owner)
    : FOwner(owner), FLayer(&owner.EnsureCurrentLayer()), FPen(owner.Pen()), FBrush(owner.Brush())
{
}

TPlanObject::~TPlanObject()
{
    // Normally Delete has detached everything already; an object destroyed
    // another way (never placed on a layer) must not leave a timer calling it
    // or relatives pointing at it.
    if (FBlinkTimer != 0)
        FOwner.DeleteTimerEvent(FBlinkTimer);
    // Children only lose their parent link here; the layer owns them, so they are not destroyed.
    for (TPlanObject* child : FChildren)
        child->FParent = nullptr;
    if (FParent) {
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    FOwner.ForgetObject(*this);
}

// --- Family -------------------------------------------------------------------

void TPlanObject::SetParent(TPlanObject* newParent)
{
    // Setting the same parent again takes the object out and appends it, which moves it to the end
    // of the list, the top of the drawing order.
    if (FParent) {
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    FParent = newParent;
    if (newParent)
        newParent->FChildren.push_back(this);
}

void TPlanObject::BringChildToFront(TPlanObject* child)
{
    const auto it = std::find(FChildren.begin(), FChildren.end(), child);
    if (it != FChildren.end())
        std::rotate(it, it + 1, FChildren.end());
}

TPlanObject* TPlanObject::StepChild(const TPlanObject& child, bool raise)
{
    const auto it = std::find(FChildren.begin(), FChildren.end(), &child);
    if (it == FChildren.end())
        return nullptr;
    // Lowering the first child, or raising the last, finds no neighbour and answers nullptr.
    const auto other = raise ? std::next(it) : (it == FChildren.begin() ? FChildren.end() : std::prev(it));
    if (other == FChildren.end())
        return nullptr;
    // After the swap, `it` points at the sibling that changed places, which is the value returned.
    std::iter_swap(it, other);
    return *it;
}

void TPlanObject::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Invalidate();
}

void TPlanObject::SetReadOnly(bool value)
{
    FReadOnly = value;
    if (value && FOwner.CurrentObject() == this)
        Deselect();
}

// --- Virtual operations in slot order -------------------------------------------

void TPlanObject::SetPen(const TPen& pen)
{
    FPen = pen;
    // Clearing to -1 makes PrepareCanvas use the new pen colour instead of a leftover select
    // colour.
    FSelectColor = -1;
    Invalidate();
}

void TPlanObject::SetBrush(const TBrush& brush)
{
    FBrush = brush;
    Invalidate();
}

void TPlanObject::SetLayer(TPlanLayer* toLayer)
{
    if (!toLayer || toLayer == FLayer)
        return;
    if (FOwner.CurrentObject() == this)
        FOwner.SetCurrentObject(nullptr);
    Deselect();
    const TPlanUpdateScope update(FOwner);
    // Ownership passes through `self` while FLayer changes, so the object is adopted again with
    // the new layer already set.
    std::unique_ptr<TPlanObject> self = FOwner.ReleaseObject(*this);
    FLayer = toLayer;
    if (self)
        FOwner.AdoptObject(std::move(self));
}

void TPlanObject::StoreOrigin()
{
    for (TPlanObject* child : FChildren)
        child->StoreOrigin();
}

void TPlanObject::DrawChildren(TCanvas& canvas, int width, int height)
{
    // Children are drawn over their parent, and never while updates are suspended.
    if (FOwner.UpdateCount() > 0 || !AcceptsChildren() || FChildren.empty())
        return;
    if (!FOwner.Options().testFlag(TPlanOption::poChildrenClipping)) {
        for (TPlanObject* child : FChildren)
            child->Draw(canvas, width, height);
        return;
    }
    // The clip is in control pixels whatever the target size: clipping is
    // meant for the plan's own control.
    const TCanvasClipScope clip(canvas, GetRegion());
    // Draw from a copy: a child's drawing must not disturb this walk.
    const std::vector<TPlanObject*> children = FChildren;
    for (TPlanObject* child : children)
        child->Draw(canvas, width, height);
}

TRegion TPlanObject::GetRegion() const
{
    return TRegion::Rect(GetBounds());
}

void TPlanObject::DragTo(QPoint p)
{
    for (TPlanObject* child : FChildren)
        child->DragTo(p);
}

void TPlanObject::Delete()
{
    FVisible = false;
    // This repaint must come before FDeleting is set, because InvalidationWanted refuses every
    // repaint after that.
    if (!FOwner.Destroying())
        Invalidate();
    FDeleting = true;
    StopBlink();
    FOwner.ForgetObject(*this);
    FSelected = false;
    // Each child's Delete calls SetParent(nullptr), which removes it from this vector, so the loop
    // always ends.
    while (!FChildren.empty())
        FChildren.back()->Delete();
    SetParent(nullptr);
    // The layer owns this object: taking it out of the list ends its life when
    // `self` goes out of scope, so nothing may touch members after this line.
    std::unique_ptr<TPlanObject> self = FOwner.ReleaseObject(*this);
}

void TPlanObject::MoveBy(int dx, int dy)
{
    for (TPlanObject* child : FChildren)
        child->MoveBy(dx, dy);
}

TPlanObject* TPlanObject::ChildAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    // A hidden object on a read-only plan is never hit.
    if (!FVisible && FOwner.ReadOnly())
        return nullptr;
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        TPlanObject* child = *it;
        SizingHandle h = SizingHandle::None;
        // Handles are tested before the shape, so a handle that sticks out of the shape still
        // catches the pointer.
        if (child->HandleAt(x, y, h)) {
            handle = h;
            return child;
        }
        if (child->ContainsPoint(x, y)) {
            SizingHandle h2 = SizingHandle::None;
            // The hit goes down to the deepest child that holds the point; the child itself
            // answers without a handle.
            if (TPlanObject* inner = child->ChildAt(x, y, h2)) {
                handle = h2;
                return inner;
            }
            handle = SizingHandle::None;
            return child;
        }
    }
    return nullptr;
}

void TPlanObject::UpdateScreenPoints()
{
}

// --- Helpers for the classes ---------------------------------------------------------

QPoint TPlanObject::ToPixels(int x, int y, int width, int height) const
{
    return {ScaleToPixels(width, FOwner.ScaleX(), x), ScaleToPixels(height, FOwner.ScaleY(), y)};
}

QPoint TPlanObject::ToControl(int x, int y) const
{
    return ToPixels(x, y, FOwner.Width(), FOwner.Height());
}

void TPlanObject::StoreControlPoint(QPoint p, std::int32_t& x, std::int32_t& y) const
{
    // An unchanged pixel keeps its finer plan value. For example, with scale 1000 and width 800, x
    // = 251 maps to pixel 200; converting 200 back would give 250.
    const QPoint current = ToControl(x, y);
    if (p.x() != current.x() && FOwner.Width() > 0)
        x = PixelsToPlan(FOwner.ScaleX(), FOwner.Width(), p.x());
    if (p.y() != current.y() && FOwner.Height() > 0)
        y = PixelsToPlan(FOwner.ScaleY(), FOwner.Height(), p.y());
}

std::int32_t TPlanObject::ControlToPlanX(int pixels) const
{
    return PixelsToPlan(FOwner.ScaleX(), FOwner.Width(), pixels);
}

bool TPlanObject::CanDraw() const
{
    if (FOwner.UpdateCount() > 0 || !FLayer || !FOwner.LayerVisible(*FLayer))
        return false;
    // An editable plan still draws hidden objects so that they can be edited.
    return FVisible || !FOwner.ReadOnly();
}

void TPlanObject::PrepareCanvas(TCanvas& canvas) const
{
    canvas.SetPen(FPen);
    canvas.SetBrush(FBrush);
    // A SelectColor of -1 means that no select colour is set.
    if (FSelectColor != -1)
        canvas.Pen().SetColor(FSelectColor);
}

namespace {

void ClearBrush(TCanvas& canvas)
{
    canvas.Brush().SetStyle(TBrushStyle::Clear);
    // The bitmap is cleared as well, because a patterned brush would otherwise still paint over
    // the gradient.
    canvas.Brush().SetBitmap(nullptr);
}

}  // namespace

void TPlanObject::FillGradient(TCanvas& canvas, const TRect& r) const
{
    if (!FGradient.Active)
        return;
    GradientFill(canvas, r, FGradient.StartColor, FGradient.EndColor, FGradient.Direction, FGradient.Colors);
    ClearBrush(canvas);
}

void TPlanObject::FillGradientInRegion(TCanvas& canvas) const
{
    if (!FGradient.Active)
        return;
    GradientFillRegion(canvas, GetBounds(), GetRegion(), FGradient.StartColor, FGradient.EndColor, FGradient.Direction,
        FGradient.Colors);
    ClearBrush(canvas);
}

bool TPlanObject::InvalidationWanted() const
{
    return !FDeleting && FOwner.CanInvalidate();
}

void TPlanObject::SetCoordinate(std::int32_t& field, std::int32_t value)
{
    if (value == field)
        return;
    // The area is invalidated before the change and again after it, so both the old and the new
    // position are repainted.
    Invalidate();
    field = value;
    Invalidate();
}

void TPlanObject::InvalidateArea(const TRect& r) const
{
    if (InvalidationWanted())
        FOwner.InvalidateRect(r);
}

void TPlanObject::InvalidateArea(const TRegion& region) const
{
    if (InvalidationWanted())
        FOwner.InvalidateRegion(region);
}
