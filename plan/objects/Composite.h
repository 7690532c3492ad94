#pragma once

// A group of plan objects: a box whose children are the "Object" blocks
// nested in its own block. It draws only a dashed frame and its children, and
// passes pen, brush, selection and select-colour changes on to the children.

#include "plan/objects/Shapes.h"

#include <functional>

class TPlanCompositeObject : public TPlanBox {
public:
    explicit TPlanCompositeObject(TPlanHost& owner) : TPlanBox(owner) { }

    void SetPen(const TPen& pen) override;
    void SetBrush(const TBrush& brush) override;
    void SetSelected(bool value) override;
    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Composite"); }
    [[nodiscard]] bool AcceptsChildren() const override { return true; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    // A dashed, unfilled frame in the pen's colour, width and mode, whatever
    // the pen style and select colour; no marks, no gradient. Then the children.
    void Draw(TCanvas& canvas, int width, int height) override;
    // Selects the children, the last of them becoming the plan's current
    // object; the composite itself is marked selected but never joins the
    // plan's selection, so dragging the selection moves only the children.
    void Select() override;
    void Deselect() override;
    // The children's outlines change; the composite's own SelectColor stays.
    void SetSelectColor(TColor color) override;
    void ResetSelectColor() override;

private:
    // Calls `operation` on every child in Children order, each exactly once,
    // even when a child's operation reorders the children (selecting a child
    // raises it to the end of its parent's list).
    void ForEachChild(const std::function<void(TPlanObject&)>& operation) const;
};
