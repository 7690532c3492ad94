#pragma once

// The objects defined by two corner points: lines, boxes and ellipses. Nothing
// orders the points, so X2 may be less than X1; wherever a rectangle is needed
// the corner rectangle is built: the normalised rectangle of the two pixel
// points grown by HandleSize on every side.

#include "plan/objects/CoordinateKeys.h"
#include "plan/objects/PlanObject.h"

#include <array>
#include <cstdint>

// The two stored points with their keys "X1", "Y1", "X2", "Y2", the pixel
// origins a drag starts from, and what every two-point class does alike.
class TwoPointObject : public TPlanObject {
public:
    explicit TwoPointObject(TPlanHost& owner);

    [[nodiscard]] std::int32_t X1() const { return FX1; }
    [[nodiscard]] std::int32_t Y1() const { return FY1; }
    [[nodiscard]] std::int32_t X2() const { return FX2; }
    [[nodiscard]] std::int32_t Y2() const { return FY2; }
    // Each invalidates before and after a change.
    void SetX1(std::int32_t value);
    void SetY1(std::int32_t value);
    void SetX2(std::int32_t value);
    void SetY2(std::int32_t value);
    // The points in control pixels.
    [[nodiscard]] QPoint GetPoint1() const { return ToControl(FX1, FY1); }
    [[nodiscard]] QPoint GetPoint2() const { return ToControl(FX2, FY2); }
    // Store a control-pixel point; unchanged pixel coordinates keep their plan value.
    void SetPoint1(QPoint p) { StoreControlPoint(p, FX1, FY1); }
    void SetPoint2(QPoint p) { StoreControlPoint(p, FX2, FY2); }

    [[nodiscard]] TRect GetBounds() const override;
    TPlanObject& Clone(TPlanObject* newParent) override;
    void StoreOrigin() override;
    void StoreProperties() override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    void MoveBy(int dx, int dy) override;
    void ResizeBy(int dx, int dy) override;
    void Invalidate() override;
    void ApplyProperties() override;
    void DragTo(QPoint p) override;
    // Moves the part named by the plan's GrabbedHandle to P; see MoveHandle.
    void ResizeTo(QPoint p) override;

protected:
    // What the grabbed handle moves when it is dragged to the control-pixel point P.
    virtual void MoveHandle(SizingHandle handle, QPoint p) = 0;
    [[nodiscard]] TRect CornerRect() const;
    // The area a move or resize may have left behind, and the area the object
    // surely covers afterwards; the classes shape them (rectangle or ellipse).
    [[nodiscard]] virtual TRegion OldArea(int margin) const;
    [[nodiscard]] virtual TRegion InnerArea() const;
    // Invalidates what `oldArea` covered and the new inner area does not, then
    // the object itself.
    void InvalidateAfterChange(const TRegion& oldArea);
    // The margin of the old area around the bounds when dragging.
    [[nodiscard]] virtual int DragMargin() const;

    std::int32_t FX1 = 0;
    std::int32_t FY1 = 0;
    std::int32_t FX2 = 0;
    std::int32_t FY2 = 0;
    int FOriginX1 = 0;
    int FOriginY1 = 0;
    int FOriginX2 = 0;
    int FOriginY2 = 0;

private:
    static const CoordinateKeys<TwoPointObject, 4> Keys;
};

class TPlanLine : public TwoPointObject {
public:
    explicit TPlanLine(TPlanHost& owner) : TwoPointObject(owner) { }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Line"); }
    [[nodiscard]] TRegion GetRegion() const override;
    [[nodiscard]] bool AcceptsChildren() const override { return false; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    [[nodiscard]] bool ContainsPoint(int x, int y) const override;
    [[nodiscard]] bool HandleAt(int x, int y, SizingHandle& handle) const override;

protected:
    void MoveHandle(SizingHandle handle, QPoint p) override;
};

class TPlanBox : public TwoPointObject {
public:
    explicit TPlanBox(TPlanHost& owner) : TwoPointObject(owner) { }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Box"); }
    [[nodiscard]] bool AcceptsChildren() const override { return true; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    [[nodiscard]] bool ContainsPoint(int x, int y) const override;
    [[nodiscard]] bool HandleAt(int x, int y, SizingHandle& handle) const override;

protected:
    void MoveHandle(SizingHandle handle, QPoint p) override;
    [[nodiscard]] int DragMargin() const override;
};

// The ellipse inscribed in the rectangle of the two points.
class TPlanEllipse : public TPlanBox {
public:
    explicit TPlanEllipse(TPlanHost& owner) : TPlanBox(owner) { }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Ellipse"); }
    [[nodiscard]] TRegion GetRegion() const override;
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    [[nodiscard]] bool ContainsPoint(int x, int y) const override;
    [[nodiscard]] bool HandleAt(int x, int y, SizingHandle& handle) const override;
    void Invalidate() override;

protected:
    // The edge handles only, and never so far that the ellipse turns inside
    // out or gets narrower than two handles.
    void MoveHandle(SizingHandle handle, QPoint p) override;
    [[nodiscard]] TRegion OldArea(int margin) const override;
    [[nodiscard]] TRegion InnerArea() const override;
    [[nodiscard]] int DragMargin() const override;

private:
    // Midpoints of the top, right, bottom and left sides, in that order.
    [[nodiscard]] std::array<QPoint, 4> SideMidpoints(QPoint p1, QPoint p2) const;
};
