/*
 * Implements TCanvas's device binding, lazily opened painter, clip, pixel access, brush fills and
 * block copies, together with the paint helpers the shape and text code share. Each paint helper
 * first drops calls that are outside the clip bounds, in Nop mode or on an empty device. It then
 * writes straight into the scan lines when the device is a QImage of a paintable format, and
 * otherwise draws through the canvas's QPainter with a clip region and a raster-op composition
 * mode. The painter is opened on first use by EnsurePainter and ended by Release; SetDevice
 * releases before rebinding. The clip lives in FClip and is copied into the painter whenever one
 * is active.
 */
#include "platform/drawing/Canvas.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/CanvasPaint.h"
#include "platform/drawing/Graphic.h"

#include <QPaintDevice>
#include <QPainter>

#include <cstring>
#include <vector>

namespace {

// QPainter composition for a pen mode on devices we cannot address by scan
// line (a widget during its paint event).
QPainter::CompositionMode CompositionFor(TPenMode mode)
{
    // Copy, Black and White fall to the default source mode; for Black and White the caller
    // replaces the colour. Nop never arrives because the callers return first.
    switch (mode) {
    case TPenMode::Not:
        return QPainter::RasterOp_NotDestination;
    case TPenMode::NotCopy:
        return QPainter::RasterOp_NotSource;
    case TPenMode::MergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case TPenMode::MaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case TPenMode::MergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case TPenMode::MaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case TPenMode::Merge:
        return QPainter::RasterOp_SourceOrDestination;
    case TPenMode::NotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case TPenMode::Mask:
        return QPainter::RasterOp_SourceAndDestination;
    case TPenMode::NotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case TPenMode::Xor:
        return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::NotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_Source;
    }
}

// The pixels of `area` a hatch covers, in the pattern the scan-line painting
// uses (tiled from the device origin), as one-pixel-high runs.
QRegion HatchRegion(TBrushStyle hatch, const QRect& area)
{
    // Gathers each row's covered pixels into maximal runs; if a row of area 0..15 is covered only
    // at x = 4 and x = 12, it yields two runs one pixel wide.
    std::vector<QRect> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right();) {
            if (!HatchCovers(hatch, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= area.right() && HatchCovers(hatch, x, y))
                ++x;
            // On leaving the inner loop x is the first uncovered pixel or one past the right edge,
            // so x - start is the run length.
            runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));  // banded: top to bottom, left to right
    return region;
}

void PaintRegionWithPainter(TCanvas& canvas, const QRegion& area, const PaintSource& s)
{
    // An empty area or Nop mode paints nothing, before any clip work is done.
    if (area.isEmpty() || s.Mode == TPenMode::Nop)
        return;
    // A partial repaint clips most shapes away: skip them before any region work.
    if (!canvas.ClipRect().ToQRect().intersects(area.boundingRect()))
        return;
    // Restricts the area to the device rectangle and to the selected clip, as EffectiveClip
    // computes.
    QRegion clipped = area.intersected(EffectiveClip(canvas));
    // A hatch paints its pattern pixels only, in every mode; the gaps keep
    // what is beneath, as on an image.
    if (s.Hatch != TBrushStyle::Solid && !s.Pattern)
        clipped &= HatchRegion(s.Hatch, clipped.boundingRect());
    if (clipped.isEmpty())
        return;
    QPainter& painter = canvas.Painter();
    painter.save();
    painter.setClipRegion(clipped);
    painter.setCompositionMode(CompositionFor(s.Mode));
    // QColor::fromRgb(QRgb) ignores the alpha byte, so the fill is opaque before the composition
    // mode applies.
    QColor color = QColor::fromRgb(s.Color);
    if (s.Mode == TPenMode::Black)
        color = Qt::black;
    else if (s.Mode == TPenMode::White)
        color = Qt::white;
    QBrush brush(color);
    if (s.Pattern)
        brush = QBrush(*s.Pattern);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Fills the whole bounding rectangle; the clip region set above limits it to the exact pixels,
    // so masks and hatch runs are painted without a per-rectangle loop.
    painter.fillRect(area.boundingRect(), brush);
    // Restoring drops the temporary clip and composition mode, leaving the canvas clip that
    // EnsurePainter set.
    painter.restore();
}

// Transparent-colour and alpha drawing of an image into dest.
void DrawImageInto(TCanvas& canvas, const QRect& dest, const QImage& image, const QRect& src)
{
    // Empty rectangles, a null image or a zero-size device draw nothing.
    if (dest.isEmpty() || image.isNull() || src.isEmpty() || canvas.Width() <= 0 || canvas.Height() <= 0)
        return;
    QPainter& painter = canvas.Painter();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // An image without alpha replaces the destination pixels; one with alpha blends over them.
    painter.setCompositionMode(
        image.hasAlphaChannel() ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    // drawImage scales src to dest when their sizes differ; with smooth transform off it picks the
    // nearest pixel.
    painter.drawImage(dest, image, src);
    painter.restore();
}

}  // namespace

// --- Helpers shared with the shape and text files ----------------------------

QRegion EffectiveClip(const TCanvas& canvas)
{
    // Without a selected clip the whole device is drawable.
    QRegion region(0, 0, canvas.Width(), canvas.Height());
    if (const auto clip = canvas.ClipRegion())
        region = region.intersected(clip->ToQRegion());
    return region;
}

// A negative device size is clamped to 0, so FDevice is empty and Rects() then yields no
// rectangles.
DeviceClip::DeviceClip(const TCanvas& canvas) : FDevice(0, 0, std::max(canvas.Width(), 0), std::max(canvas.Height(), 0))
{
    if (const auto clip = canvas.ClipRegion())
        FRegion = QRegion(FDevice).intersected(clip->ToQRegion());
}

ClipRects DeviceClip::Rects() const
{
    if (FRegion)
        return RectsOf(*FRegion);
    // An empty device gives an empty list, so the pixel loops paint nothing.
    return FDevice.isEmpty() ? ClipRects() : ClipRects(&FDevice, 1);
}

std::optional<PaintSource> BrushSource(const TBrush& brush, TPenMode mode, QImage& patternStore)
{
    PaintSource source;
    source.Mode = mode;
    source.Color = ToQRgb(brush.Color());
    // A non-empty bitmap wins over the brush style, even a Clear one. The converted copy lives in
    // the caller's patternStore because the source keeps only a pointer to it.
    if (const TBitmap* bitmap = brush.Bitmap(); bitmap && !bitmap->Empty()) {
        patternStore = bitmap->Image().convertToFormat(QImage::Format_RGB32);
        source.Pattern = &patternStore;
        return source;
    }
    if (brush.Style() == TBrushStyle::Clear)
        return std::nullopt;
    // Solid is stored here too; PaintRegionWithPainter treats a Solid hatch as no hatch.
    source.Hatch = brush.Style();
    return source;
}

PaintSource PenSource(const TPen& pen)
{
    PaintSource source;
    source.Mode = pen.Mode();
    source.Color = ToQRgb(pen.Color());
    return source;
}

void PaintRectOn(TCanvas& canvas, const QRect& r, const PaintSource& source)
{
    // Outside the clip's bounds (a band or a repaint elsewhere) there is
    // nothing to paint, and no need to work out the clip's rectangles.
    if (!r.intersects(canvas.ClipRect().ToQRect()) || source.Mode == TPenMode::Nop || canvas.Width() <= 0
        || canvas.Height() <= 0)
        return;
    // A paintable image takes the direct scan-line path. Any other device goes through the
    // painter.
    if (QImage* image = canvas.Image(); image && IsPaintableFormat(image->format())) {
        PaintRect(*image, DeviceClip(canvas).Rects(), r, source);
        return;
    }
    if (canvas.Device())
        PaintRegionWithPainter(canvas, QRegion(r), source);
}

void PaintMaskOn(TCanvas& canvas, const CoverageMask& mask, const PaintSource& source)
{
    if (mask.IsNull() || source.Mode == TPenMode::Nop || canvas.Width() <= 0 || canvas.Height() <= 0)
        return;
    // On the painter path the mask is turned into a region of its covered pixels.
    if (QImage* image = canvas.Image(); image && IsPaintableFormat(image->format())) {
        PaintMask(*image, DeviceClip(canvas).Rects(), mask, source);
        return;
    }
    if (canvas.Device())
        PaintRegionWithPainter(canvas, RegionFromMask(mask), source);
}

void PaintEllipseOn(TCanvas& canvas, const QRect& box, std::span<const EllipseRow> rows, const PaintSource& source)
{
    if (rows.empty() || source.Mode == TPenMode::Nop || canvas.Width() <= 0 || canvas.Height() <= 0)
        return;
    // Built once so that both the scan-line path and the mask bounds use the same clip.
    const DeviceClip clip(canvas);
    if (QImage* image = canvas.Image(); image && IsPaintableFormat(image->format())) {
        PaintEllipse(*image, clip.Rects(), box, rows, source);
        return;
    }
    // The mask covers only the box within the clip bounds, so a huge ellipse drawn into a small
    // clip builds a small mask.
    CoverageMask mask = MakeMask(box.intersected(clip.Bounds()));
    FillEllipse(mask, box, rows);
    PaintMaskOn(canvas, mask, source);
}

// --- Device and painter ------------------------------------------------------

TCanvas::TCanvas() = default;

TCanvas::TCanvas(QImage* image)
{
    SetDevice(image);
}

TCanvas::TCanvas(QPaintDevice* device)
{
    SetDevice(device);
}

TCanvas::~TCanvas()
{
    Release();
}

void TCanvas::SetDevice(QImage* image)
{
    // The open painter belongs to the old device and must end before the pointers change.
    Release();
    FDevice = image;
    FImage = image;
}

void TCanvas::SetDevice(QPaintDevice* device)
{
    Release();
    FDevice = device;
    // A QPaintDevice that is really a QImage also gets the scan-line paths and Pixel.
    FImage = (device && device->devType() == QInternal::Image) ? static_cast<QImage*>(device) : nullptr;
}

int TCanvas::Width() const
{
    return FDevice ? FDevice->width() : 0;
}

int TCanvas::Height() const
{
    return FDevice ? FDevice->height() : 0;
}

void TCanvas::Release()
{
    if (FPainter) {
        // EnsurePainter can leave an inactive painter after a failed begin, so end() is called
        // only on an active one.
        if (FPainter->isActive())
            FPainter->end();
        FPainter.reset();
    }
}

void TCanvas::EnsurePainter()
{
    // An inactive painter is not reused: each drawing call tries to open a fresh one.
    if (FPainter && FPainter->isActive())
        return;
    FPainter = std::make_unique<QPainter>();
    if (!FDevice || (FImage && FImage->isNull()) || !FPainter->begin(FDevice))
        return;  // an inactive painter draws nothing; the call is simply lost
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    // A new painter starts unclipped, so the stored canvas clip is applied again here.
    if (FClip)
        FPainter->setClipRegion(FClip->ToQRegion());
}

QPainter& TCanvas::Painter()
{
    EnsurePainter();
    return *FPainter;
}

// --- Clipping ------------------------------------------------------------------

void TCanvas::SelectClipRegion(const TRegion* region)
{
    if (region)
        FClip = *region;
    else
        FClip.reset();
    // With no active painter the new clip takes effect when EnsurePainter next opens one.
    if (FPainter && FPainter->isActive()) {
        if (FClip)
            FPainter->setClipRegion(FClip->ToQRegion());
        else
            FPainter->setClipping(false);
    }
}

void TCanvas::IntersectClipRegion(const TRegion& region)
{
    // Example: on a 100 x 50 canvas with no clip, intersecting with (80, 40, 200, 200) leaves
    // 80..99 by 40..49.
    const TRegion current = FClip ? *FClip : TRegion::Rect(0, 0, Width(), Height());
    const TRegion narrowed = current.Intersected(region);
    SelectClipRegion(&narrowed);
}

TRect TCanvas::ClipRect() const
{
    // Only the bounding rectangle is returned, so quick tests based on it can pass for pixels that
    // a non-rectangular clip excludes; the exact clip is applied later.
    if (FClip)
        return FClip->BoundingRect();
    return TRect(0, 0, Width(), Height());
}

// --- Pixels --------------------------------------------------------------------

TColor TCanvas::Pixel(int x, int y) const
{
    // A device that is not an image also answers -1, since FImage is null.
    if (!FImage || x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height())
        return -1;
    if (FClip && !FClip->Contains(x, y))
        return -1;
    const uchar* row = FImage->constScanLine(y);
    switch (FImage->format()) {
    case QImage::Format_RGB888:
        return RGBToColor(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return FromQRgb(reinterpret_cast<const QRgb*>(row)[x]);
    default:
        // Other formats go through QImage::pixel, which converts the pixel to a QRgb.
        return FromQRgb(FImage->pixel(x, y));  // rare formats: one pixel, not a loop
    }
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    PaintSource source;
    source.Color = ToQRgb(color);
    // Routing through PaintRectOn applies the clip and device bounds, which is why a pixel outside
    // them is ignored.
    PaintRectOn(*this, QRect(x, y, 1, 1), source);
}

// --- Brush fills -----------------------------------------------------------------

void TCanvas::FillRect(const TRect& r)
{
    QImage pattern;
    // The brush fill always uses Copy, whatever the pen mode.
    if (const auto source = BrushSource(FBrush, TPenMode::Copy, pattern))
        PaintRectOn(*this, r.ToQRect(), *source);
}

void TCanvas::FrameRect(const TRect& r)
{
    if (r.IsEmpty())
        return;
    QImage pattern;
    const auto source = BrushSource(FBrush, TPenMode::Copy, pattern);
    if (!source)
        return;
    // Example: for r = (0, 0, 10, 4) the inner rectangle is (1, 1) 8 x 2, so the ring is the top
    // and bottom rows plus the two end columns. When r is at most 2 pixels across, the inner
    // rectangle is empty and the whole of r is painted.
    const QRegion ring = QRegion(r.ToQRect()).subtracted(QRegion(r.ToQRect().adjusted(1, 1, -1, -1)));
    for (const QRect& part : ring)
        PaintRectOn(*this, part, *source);
}

void TCanvas::FillRegion(const TRegion& region)
{
    QImage pattern;
    const auto source = BrushSource(FBrush, TPenMode::Copy, pattern);
    if (!source)
        return;
    for (const QRect& part : region.ToQRegion())
        PaintRectOn(*this, part, *source);
}

// --- Block copies ------------------------------------------------------------------

namespace {

// A copy between two images of one format at one size is a copy of rows
// within the clip, done here: a painter hands large copies to worker threads,
// which costs more than the copy when the clip is many small rectangles.
bool CopyRows(TCanvas& canvas, const TRect& dest, const QImage& source, const TRect& src)
{
    QImage* target = canvas.Image();
    // Any mismatch (different image, format or size, source rectangle outside the source, or
    // copying within one image) falls back to the painter in CopyRect.
    if (!target || target == &source || target->format() != source.format() || !IsPaintableFormat(source.format())
        || dest.Width() != src.Width() || dest.Height() != src.Height() || !source.rect().contains(src.ToQRect()))
        return false;
    const int bytesPerPixel = source.depth() / 8;
    // Maps destination coordinates to source ones. With src at (10, 20) and dest at (0, 0),
    // destination row 0 reads source row 20.
    const QPoint shift(src.Left - dest.Left, src.Top - dest.Top);
    // Only rows inside the destination, the device and the clip are written; the source reads stay
    // inside src, which was checked above.
    const QRegion area = EffectiveClip(canvas).intersected(dest.ToQRect());
    for (const QRect& part : area) {
        const auto bytes = static_cast<std::size_t>(part.width() * bytesPerPixel);
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(target->scanLine(y) + part.left() * bytesPerPixel,
                source.constScanLine(y + shift.y()) + (part.left() + shift.x()) * bytesPerPixel, bytes);
    }
    return true;
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& src)
{
    if (!source.Image() || dest.IsEmpty() || src.IsEmpty() || Width() <= 0 || Height() <= 0)
        return;
    if (CopyRows(*this, dest, *source.Image(), src))
        return;
    // Within one canvas the rectangles may overlap: copy the source pixels first.
    const bool sameImage = source.Image() == FImage;
    // Copying src first means an overlapping dest never reads pixels that the same copy has
    // already overwritten.
    const QImage pixels = sameImage ? FImage->copy(src.ToQRect()) : QImage();
    QPainter& painter = Painter();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source mode copies the pixels, alpha included, with no blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (sameImage)
        painter.drawImage(dest.ToQRect(), pixels);
    else
        painter.drawImage(dest.ToQRect(), *source.Image(), src.ToQRect());
    painter.restore();
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    // Right and bottom are exclusive, so x + Width covers exactly the graphic's own width.
    graphic.Draw(*this, TRect(x, y, x + graphic.Width(), y + graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    graphic.Draw(*this, r);
}

void TCanvas::DrawImage(int x, int y, const QImage& image)
{
    // The destination has the image's own size, so nothing is scaled.
    DrawImageInto(*this, QRect(QPoint(x, y), image.size()), image, image.rect());
}

void TCanvas::StretchDrawImage(const TRect& r, const QImage& image)
{
    DrawImageInto(*this, r.ToQRect(), image, image.rect());
}

void TCanvas::StretchDrawTransparent(const TRect& r, const TBitmap& bitmap, TColor transparentColor)
{
    if (bitmap.Empty())
        return;
    // The masked image is drawn through DrawImageInto, which blends only when that image has an
    // alpha channel.
    StretchDrawImage(r, bitmap.MaskedImage(transparentColor));
}
