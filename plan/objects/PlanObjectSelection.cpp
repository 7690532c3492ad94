// Selecting a plan object, and the marks and handle squares it shows while selected.

#include "plan/objects/PlanObject.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Canvas.h"

void TPlanObject::SetSelected(bool value)
{
    if (value)
        Select();
    else
        Deselect();
}

// Ignored while the owner is being destroyed; unlike Deselect it does not check FSelected, so a
// repeated call stores the origin again and calls AddSelected again.
void TPlanObject::Select()
{
    if (FOwner.Destroying())
        return;
    FSelected = true;
    StoreOrigin();
    FOwner.SetCurrentObject(this);
    FOwner.AddSelected(*this);
    Invalidate();
}

// Does nothing when the object is not selected.
void TPlanObject::Deselect()
{
    if (!FSelected || FOwner.Destroying())
        return;
    FSelected = false;
    FOwner.RemoveSelected(*this);
    Invalidate();
}

void TPlanObject::SetSelectColor(TColor color)
{
    FSelectColor = color;
    Invalidate();
}

void TPlanObject::ResetSelectColor()
{
    // -1 is the value StoreProperties treats as having no own select colour.
    FSelectColor = -1;
    Invalidate();
}

bool TPlanObject::ShowsSelectionMarks() const
{
    // Marks show only for a selected object on a layer, when neither the plan, that layer nor the
    // object itself is read-only or locked.
    return FSelected && !FOwner.ReadOnly() && FLayer && !FOwner.LayerLocked(*FLayer) && !FReadOnly;
}

void TPlanObject::PrepareMarks(TCanvas& canvas, bool copyMode) const
{
    canvas.Pen().SetColor(FOwner.SelectColor());
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::Solid);
    // Without copyMode the canvas keeps whatever pen mode it already had.
    if (copyMode)
        canvas.Pen().SetMode(TPenMode::Copy);
    canvas.Brush().SetColor(FOwner.SelectColor());
    canvas.Brush().SetStyle(TBrushStyle::Solid);
    canvas.Brush().SetBitmap(nullptr);
}

void TPlanObject::DrawMarks(TCanvas& canvas, std::span<const QPoint> points)
{
    // Each mark is the square reaching HandleSize pixels from its point on every side.
    for (const QPoint& p : points)
        canvas.Rectangle(p.x() - HandleSize, p.y() - HandleSize, p.x() + HandleSize, p.y() + HandleSize);
}

bool TPlanObject::InHandleSquare(int x, int y, QPoint p)
{
    // Bounds are inclusive: a click exactly HandleSize pixels off the centre still hits.
    return x >= p.x() - HandleSize && x <= p.x() + HandleSize && y >= p.y() - HandleSize && y <= p.y() + HandleSize;
}

SizingHandle TPlanObject::HandleSquareAt(int x, int y, std::span<const HandleSquare> squares)
{
    // Squares are tried in order, so where squares overlap the first one listed wins.
    for (const HandleSquare& square : squares)
        if (InHandleSquare(x, y, square.Centre))
            return square.Handle;
    return SizingHandle::None;
}

std::array<TPlanObject::HandleSquare, 4> TPlanObject::EdgeSquares(const std::array<QPoint, 4>& topRightBottomLeft)
{
    // The handles follow the input order: top, right, bottom, left.
    return {{{topRightBottomLeft[0], SizingHandle::TopEdge}, {topRightBottomLeft[1], SizingHandle::RightEdge},
        {topRightBottomLeft[2], SizingHandle::BottomEdge}, {topRightBottomLeft[3], SizingHandle::LeftEdge}}};
}
