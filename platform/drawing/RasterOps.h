#pragma once

// Internal to the drawing layer: coverage masks and the span loops that apply
// the sixteen pen modes, hatches and pattern brushes to image pixels. Shapes
// are first rasterised into a mask (one byte per pixel, non-zero = covered) so
// that outline and interior never overlap, which matters for xor-like modes.

#include "platform/drawing/EllipseScan.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/drawing/Region.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <functional>
#include <span>

class QPainter;

// Coverage of a shape in device coordinates: Bits is Format_Alpha8 whose
// pixel (0, 0) lies at Origin.
struct CoverageMask {
    QImage Bits;
    QPoint Origin;

    [[nodiscard]] bool IsNull() const { return Bits.isNull(); }
    [[nodiscard]] QRect Bounds() const { return QRect(Origin, Bits.size()); }
    [[nodiscard]] bool Covers(int x, int y) const;
    void Set(int x, int y);  // device coordinates; ignored outside
    void Clear(int x, int y);
    // Uncovers every pixel that `other` covers.
    void Subtract(const CoverageMask& other);
};

// A zeroed mask over `bounds` (null when bounds is empty).
[[nodiscard]] CoverageMask MakeMask(const QRect& bounds);
// A mask over `bounds` filled by `draw`, which paints opaque with antialiasing
// off on a painter whose coordinates are device coordinates.
[[nodiscard]] CoverageMask RenderMask(const QRect& bounds, const std::function<void(QPainter&)>& draw);
// The covered pixels as a region.
[[nodiscard]] QRegion RegionFromMask(const CoverageMask& mask);

// Covers the rows of a filled ellipse (EllipseRows of a box of this size) in
// box, within the mask.
void FillEllipse(CoverageMask& mask, const QRect& box, std::span<const EllipseRow> rows);
// The filled ellipse inscribed in the pixels of `box`, as Windows fills it;
// beyond the scanned size, the pixels whose centres lie inside the ellipse.
[[nodiscard]] CoverageMask EllipseFillMask(const QRect& bounds, const QRect& box);
// The same with the ellipse's rows already scanned (EllipseRows(box)).
[[nodiscard]] CoverageMask EllipseFillMask(const QRect& bounds, const QRect& box, std::span<const EllipseRow> rows);
// The pixels whose centres lie inside the polygon (vertices at pixel corners).
[[nodiscard]] CoverageMask PolygonFillMask(const QRect& bounds, std::span<const QPoint> points, TFillMode mode);

// What covered pixels are painted with.
struct PaintSource {
    TPenMode Mode = TPenMode::Copy;
    QRgb Color = 0xFF000000;  // pen or brush colour, opaque
    TBrushStyle Hatch = TBrushStyle::Solid;  // a hatch paints its pattern bits only
    const QImage* Pattern = nullptr;  // RGB32 pattern, tiled from the device origin
};

// The pen-mode result for pen colour p over destination d (RGB bits only).
[[nodiscard]] QRgb ApplyMode(TPenMode mode, QRgb p, QRgb d);
// Whether pixel (x, y) belongs to the 8 x 8 pattern of a hatch style.
[[nodiscard]] bool HatchCovers(TBrushStyle hatch, int x, int y);

// Where painting may go: disjoint rectangles within the image.
using ClipRects = std::span<const QRect>;
[[nodiscard]] inline ClipRects RectsOf(const QRegion& region)
{
    return {region.begin(), region.end()};
}

// Paints rectangle r (or, with a mask, its covered pixels inside r) of `image`
// within `clip`. The image must be RGB32, ARGB32, ARGB32_Premultiplied or RGB888;
// written pixels are opaque.
void PaintRect(QImage& image, ClipRects clip, const QRect& r, const PaintSource& source);
void PaintMask(QImage& image, ClipRects clip, const CoverageMask& mask, const PaintSource& source);
// Paints the filled ellipse whose rows (EllipseRows, not empty) lie in box
// within `clip`: the pixels PaintMask paints for its FillEllipse mask, with
// no mask built.
void PaintEllipse(
    QImage& image, ClipRects clip, const QRect& box, std::span<const EllipseRow> rows, const PaintSource& source);

// True for the image formats PaintRect and PaintMask handle.
[[nodiscard]] bool IsPaintableFormat(QImage::Format format);
