#pragma once

// Internal to the drawing layer: applying coverage masks and rectangles to a
// canvas's device, for the shape and text files of TCanvas.

#include "platform/drawing/Canvas.h"
#include "platform/drawing/RasterOps.h"

#include <QImage>
#include <QRegion>

#include <optional>
#include <span>

// The pixels a drawing call may touch: the device rectangle within the clip.
[[nodiscard]] QRegion EffectiveClip(const TCanvas& canvas);

// The same as rectangles, for the pixel loops: an unclipped canvas, the
// common case, builds no region (building one costs more than painting a
// small shape).
class DeviceClip {
public:
    explicit DeviceClip(const TCanvas& canvas);
    [[nodiscard]] ClipRects Rects() const;
    [[nodiscard]] QRect Bounds() const { return FRegion ? FRegion->boundingRect() : FDevice; }

private:
    QRect FDevice;
    std::optional<QRegion> FRegion;  // the device within the clip, when there is a clip
};

// The brush as a paint source in `mode`; nullopt for a clear brush. A pattern
// bitmap is converted into `patternStore`, which must outlive the source.
[[nodiscard]] std::optional<PaintSource> BrushSource(const TBrush& brush, TPenMode mode, QImage& patternStore);
// The pen as a paint source in its own mode and colour.
[[nodiscard]] PaintSource PenSource(const TPen& pen);

// Paint a rectangle or the covered pixels of a mask onto the canvas device.
void PaintRectOn(TCanvas& canvas, const QRect& r, const PaintSource& source);
void PaintMaskOn(TCanvas& canvas, const CoverageMask& mask, const PaintSource& source);
// Paint the filled ellipse whose rows (EllipseRows, not empty) lie in box.
void PaintEllipseOn(TCanvas& canvas, const QRect& box, std::span<const EllipseRow> rows, const PaintSource& source);
