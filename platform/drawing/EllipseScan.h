#pragma once

// Internal to the drawing layer: the pixels of an ellipse as Windows draws
// it. The outline is found with Zingl's integer algorithm for the ellipse
// inscribed in a rectangle of pixels ("A Rasterizing Algorithm for Drawing
// Curves", 2012), whose thin ellipses here reach the box's top and bottom
// rows; the filled ellipse is every row between its outline pixels.

#include <QPoint>
#include <QRect>

#include <vector>

// Largest width or height scanned pixel by pixel: below it the algorithm's
// error terms fit 64 bits and the outline has at most a few hundred thousand
// pixels. Larger ellipses are the caller's to approximate.
inline constexpr int MaxScannedEllipseSide = 1 << 15;

// The outline pixels of the ellipse inscribed in `box` (all of its pixels, the
// right and bottom ones included), each once, in the order a styled pen walks
// them: from the upper of the middle pixels on the right, counter-clockwise
// (up the right side first). Empty when box is empty or a side exceeds
// MaxScannedEllipseSide.
[[nodiscard]] std::vector<QPoint> EllipseRim(const QRect& box);

// The pixels [Left, Right] of one row of a filled ellipse, counted from the
// left edge of its box.
struct EllipseRow {
    int Left;
    int Right;
};
// The rows of the filled ellipse inscribed in `box`, top to bottom, each running
// between its outermost outline pixels; empty where EllipseRim is. They hold for
// any box of the same size.
[[nodiscard]] std::vector<EllipseRow> EllipseRows(const QRect& box);
