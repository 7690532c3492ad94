#pragma once

// Internal to the drawing layer: scan conversion of polygons whose vertices lie
// on pixel corners. A pixel is covered when its centre lies inside; a centre
// exactly on an edge counts for the edge's right-hand side, so two polygons
// sharing an edge never cover the same pixel.

#include "platform/drawing/Region.h"

#include <QPoint>
#include <QRect>

#include <span>
#include <vector>

// The covered pixels [Left, Right) of one row.
struct PixelSpan {
    int Y;
    int Left;
    int Right;
};

// The covered pixels within `bounds`, row by row from the top, each row's
// spans left to right, neither overlapping nor touching.
[[nodiscard]] std::vector<PixelSpan> PolygonSpans(const QRect& bounds, std::span<const QPoint> points, TFillMode mode);
