/*
 * Passes pen, brush, selection and select-colour changes on to each child of a group, and draws
 * the group as an outline over its children. ForEachChild copies the child list before calling the
 * operation, so the walk keeps its order while children react.
 */
#include "plan/objects/Composite.h"

#include "platform/drawing/Canvas.h"

#include <vector>

std::unique_ptr<TPlanObject> TPlanCompositeObject::Create(TCorvanPlan& owner) const
{
    return std::make_unique<TPlanCompositeObject>(owner);
}

void TPlanCompositeObject::ForEachChild(const std::function<void(TPlanObject&)>& operation) const
{
    // Copying the pointers up front fixes the order as it stood when the call began.
    std::vector<TPlanObject*> children;
    children.reserve(static_cast<std::size_t>(ChildCount()));
    for (int i = 0; i < ChildCount(); ++i)
        children.push_back(GetChild(i));
    for (TPlanObject* child : children)
        operation(*child);
}

void TPlanCompositeObject::SetPen(const TPen& pen)
{
    ForEachChild([&](TPlanObject& child) { child.SetPen(pen); });
    // The children change first, then the group's own pen through the box.
    TPlanBox::SetPen(pen);
}

void TPlanCompositeObject::SetBrush(const TBrush& brush)
{
    ForEachChild([&](TPlanObject& child) { child.SetBrush(brush); });
    TPlanBox::SetBrush(brush);
}

void TPlanCompositeObject::SetSelected(bool value)
{
    ForEachChild([&](TPlanObject& child) { child.SetSelected(value); });
    TPlanBox::SetSelected(value);
}

void TPlanCompositeObject::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    // The object's brush and select colour are not used: a composite is only
    // ever outlined, so its members stay visible through it.
    canvas.SetPen(Pen());
    canvas.Pen().SetStyle(TPenStyle::Dash);
    canvas.Brush().SetStyle(TBrushStyle::Clear);
    canvas.Brush().SetBitmap(nullptr);
    const QPoint p1 = ToPixels(FX1, FY1, width, height);
    const QPoint p2 = ToPixels(FX2, FY2, width, height);
    canvas.Rectangle(p1.x(), p1.y(), p2.x(), p2.y());
    DrawChildren(canvas, width, height);
}

void TPlanCompositeObject::Select()
{
    // Nothing is selected while the owner is being destroyed.
    if (Owner().Destroying())
        return;
    ForEachChild([](TPlanObject& child) { child.Select(); });
    // Only the mark is set here, whereas Deselect goes through the box's own Deselect.
    MarkSelected(true);
    Invalidate();
}

void TPlanCompositeObject::Deselect()
{
    ForEachChild([](TPlanObject& child) { child.Deselect(); });
    TPlanBox::Deselect();
}

void TPlanCompositeObject::SetSelectColor(TColor color)
{
    // Only the children change; no base call follows.
    ForEachChild([&](TPlanObject& child) { child.SetSelectColor(color); });
}

void TPlanCompositeObject::ResetSelectColor()
{
    ForEachChild([](TPlanObject& child) { child.ResetSelectColor(); });
}
