#pragma once

// The objects defined by a list of points: the filled polygon, the open
// polyline and the trace line (a polyline drawn as a route with a start dot
// and arrowheads). They share the point storage, keys and pointer editing.

#include "plan/objects/PlanObject.h"

#include <QPoint>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TPlanPolygon : public TPlanObject {
public:
    // A count read from a script is untrusted: no object holds more points
    // than this, far more than a page can show. A block that gives more is
    // reported, and its own count is written back with its lines.
    static constexpr int MaxPointCount = 16384;

    explicit TPlanPolygon(TPlanHost& owner);

    [[nodiscard]] int PointCount() const { return static_cast<int>(FPoints.size()); }
    // Keeps the first points, adds (0, 0) up to `count` (clamped to
    // 0..MaxPointCount) and recomputes the control pixels. No repaint.
    // The count now set is the one written back.
    void SetPointCount(int count);
    // The point in plan units; (-1, -1) for an index outside the list.
    [[nodiscard]] QPoint GetPoint(int index) const;
    // Stores a point in plan units, repainting; an index outside the list does nothing.
    void SetPoint(int index, QPoint p);
    // The vertex the last successful HandleAt found; -1 = none.
    [[nodiscard]] int GrabbedVertex() const { return FGrabbedVertex; }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Polygon"); }
    void StoreOrigin() override;
    [[nodiscard]] TRect GetBounds() const override;
    [[nodiscard]] TRegion GetRegion() const override;
    [[nodiscard]] bool AcceptsChildren() const override { return true; }
    TPlanObject& Clone(TPlanObject* newParent) override;
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    void DragTo(QPoint p) override;
    // Moves the grabbed vertex to the control-pixel point P.
    void ResizeTo(QPoint p) override;
    void StoreProperties() override;
    [[nodiscard]] bool ContainsPoint(int x, int y) const override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    // Handle 9 on the first vertex whose square holds the point.
    [[nodiscard]] bool HandleAt(int x, int y, SizingHandle& handle) const override;
    void MoveBy(int dx, int dy) override;
    void ResizeBy(int dx, int dy) override;
    void Invalidate() override;
    void UpdateScreenPoints() override;
    void ApplyProperties() override;

protected:
    // The common start of Draw: false when the object is not shown; otherwise
    // maps the points onto the width x height target and sets pen and brush.
    bool StartDraw(TCanvas& canvas, int width, int height);
    [[nodiscard]] std::span<const QPoint> DrawPoints() const { return FDrawPoints; }
    // The smallest rectangle holding every control-pixel point (empty without points).
    [[nodiscard]] TRect PointsRect() const;
    // Whether (x, y) lies near one of the segments between consecutive points.
    [[nodiscard]] bool NearOutline(int x, int y) const;
    void DrawVertexMarks(TCanvas& canvas) const;

private:
    // Puts a vertex at the control-pixel point P and stores it back in plan units.
    void StoreVertex(std::size_t index, QPoint p);

    // The four lists always have the same length.
    std::vector<QPoint> FPoints;  // plan units
    std::vector<QPoint> FScreenPoints;  // control pixels
    std::vector<QPoint> FOriginPoints;  // control pixels at the start of a drag
    std::vector<QPoint> FDrawPoints;  // pixels of the current Draw's target
    mutable int FGrabbedVertex = -1;
    // The count of a block that gave more than MaxPointCount points; 0 when
    // it gave no more. Written back so that the points beyond still belong
    // to the block.
    int FCutPointCount = 0;
    // The region of the points it was built from: every paint and every hit
    // test asks for it, and it changes only when the points do.
    mutable std::vector<QPoint> FRegionPoints;
    mutable TRegion FRegion;
};

class TPlanPolyLine : public TPlanPolygon {
public:
    explicit TPlanPolyLine(TPlanHost& owner) : TPlanPolygon(owner) { }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("PolyLine"); }
    // A line clips its children to nothing.
    [[nodiscard]] TRegion GetRegion() const override { return {}; }
    [[nodiscard]] bool AcceptsChildren() const override { return false; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    [[nodiscard]] bool ContainsPoint(int x, int y) const override { return NearOutline(x, y); }
};

// The three corners of an arrowhead: the tip first.
using ArrowHeadCorners = std::array<QPoint, 3>;

// The arrowhead of `length` and `halfWidth` pixels at the end B of the
// segment A-B, or nothing when the segment is not longer than `length`. The
// construction works with y pointing up, mirrored at `frameHeight`; its
// truncations depend on that frame.
[[nodiscard]] std::optional<ArrowHeadCorners> ArrowHead(QPoint a, QPoint b, int length, int halfWidth, int frameHeight);

class TPlanTraceLine : public TPlanPolyLine {
public:
    // Arrowhead size in pixels at one pixel per plan unit; scaled like coordinates.
    static constexpr int ArrowLength = 15;
    static constexpr int ArrowHalfWidth = 5;

    explicit TPlanTraceLine(TPlanHost& owner) : TPlanPolyLine(owner) { }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("TraceLine"); }
    // Room for the start dot.
    [[nodiscard]] TRect GetBounds() const override;
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
};
