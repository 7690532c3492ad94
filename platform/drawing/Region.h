#pragma once

// A set of pixels for clipping and hit tests, a value over QRegion. Shapes
// follow the same convention as drawing: the right and bottom edges of a
// rectangle or ellipse's bounds are excluded.

#include "platform/drawing/Forward.h"
#include "platform/drawing/Rect.h"

#include <QPoint>
#include <QRegion>

#include <span>

enum class TFillMode { Alternate = 0, Winding = 1 };

class TRegion {
public:
    TRegion() = default;  // empty
    explicit TRegion(const QRegion& region) : FRegion(region) { }

    // Pixels x1..x2-1, y1..y2-1 (either corner order).
    [[nodiscard]] static TRegion Rect(int x1, int y1, int x2, int y2);
    [[nodiscard]] static TRegion Rect(const TRect& r) { return Rect(r.Left, r.Top, r.Right, r.Bottom); }
    // The ellipse inscribed in the bounds x1..x2, y1..y2 (right and bottom excluded).
    [[nodiscard]] static TRegion Ellipse(int x1, int y1, int x2, int y2);
    [[nodiscard]] static TRegion Ellipse(const TRect& r) { return Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // The closed polygon through the points; a pixel is inside when its centre is.
    [[nodiscard]] static TRegion Polygon(std::span<const QPoint> points, TFillMode mode = TFillMode::Alternate);

    [[nodiscard]] TRegion United(const TRegion& other) const { return TRegion(FRegion.united(other.FRegion)); }
    [[nodiscard]] TRegion Intersected(const TRegion& other) const
    {
        return TRegion(FRegion.intersected(other.FRegion));
    }
    [[nodiscard]] TRegion Subtracted(const TRegion& other) const { return TRegion(FRegion.subtracted(other.FRegion)); }
    [[nodiscard]] TRegion Xored(const TRegion& other) const { return TRegion(FRegion.xored(other.FRegion)); }
    void Union(const TRegion& other) { FRegion = FRegion.united(other.FRegion); }
    void Intersect(const TRegion& other) { FRegion = FRegion.intersected(other.FRegion); }
    void Offset(int dx, int dy) { FRegion.translate(dx, dy); }

    [[nodiscard]] bool Contains(int x, int y) const { return FRegion.contains(QPoint(x, y)); }
    [[nodiscard]] bool Contains(const QPoint& p) const { return FRegion.contains(p); }
    [[nodiscard]] bool IsEmpty() const { return FRegion.isEmpty(); }
    // Smallest rectangle holding every pixel (empty TRect for an empty region).
    [[nodiscard]] TRect BoundingRect() const { return TRect::FromQRect(FRegion.boundingRect()); }

    [[nodiscard]] const QRegion& ToQRegion() const { return FRegion; }
    bool operator==(const TRegion& other) const { return FRegion == other.FRegion; }

private:
    QRegion FRegion;
};
