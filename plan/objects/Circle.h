#pragma once

// TPlanCircle: a centre and a radius. The radius follows the horizontal scale
// only, so a circle stays round on a plan whose two scales differ.

#include "plan/objects/CoordinateKeys.h"
#include "plan/objects/PlanObject.h"

#include <array>
#include <cstdint>

class TPlanCircle : public TPlanObject {
public:
    explicit TPlanCircle(TPlanHost& owner) : TPlanObject(owner) { }

    [[nodiscard]] std::int32_t X() const { return FX; }
    [[nodiscard]] std::int32_t Y() const { return FY; }
    [[nodiscard]] std::int32_t Radius() const { return FRadius; }
    // Each invalidates before and after a change.
    void SetX(std::int32_t value);
    void SetY(std::int32_t value);
    // The centre and radius in control pixels.
    [[nodiscard]] QPoint GetCentre() const { return ToControl(FX, FY); }
    void SetCentre(QPoint p) { StoreControlPoint(p, FX, FY); }
    [[nodiscard]] int GetPixelRadius() const { return PixelRadius(Owner().Width(), Owner().Height()); }
    // Radius := Trunc(ScaleX / Width * r); nothing while the control has no width.
    void SetPixelRadius(int r);

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Circle"); }
    [[nodiscard]] TRect GetBounds() const override;
    [[nodiscard]] TRegion GetRegion() const override;
    [[nodiscard]] bool AcceptsChildren() const override { return true; }
    TPlanObject& Clone(TPlanObject* newParent) override;
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    void DragTo(QPoint p) override;
    void ResizeTo(QPoint p) override;
    void StoreOrigin() override;
    void StoreProperties() override;
    [[nodiscard]] bool ContainsPoint(int x, int y) const override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    [[nodiscard]] bool HandleAt(int x, int y, SizingHandle& handle) const override;
    void MoveBy(int dx, int dy) override;
    void ResizeBy(int dx, int dy) override;
    void Invalidate() override;
    void ApplyProperties() override;

private:
    // Pixel radius for a width x height target: the horizontal scale alone.
    [[nodiscard]] int PixelRadius(int width, int height) const;
    // The circle's ellipse region grown by `margin` (shrunk when negative).
    [[nodiscard]] TRegion BoundsEllipse(int margin) const;
    // The four points on the rim straight above, right of, below and left of the centre.
    [[nodiscard]] static std::array<QPoint, 4> RimPoints(QPoint centre, int radius);
    void InvalidateAfterChange(const TRegion& oldArea);

    static const CoordinateKeys<TPlanCircle, 3> Keys;

    std::int32_t FX = 0;
    std::int32_t FY = 0;
    std::int32_t FRadius = 0;
    int FOriginX = 0;
    int FOriginY = 0;
    int FOriginRadius = 0;  // recorded for symmetry with the other origins
};
