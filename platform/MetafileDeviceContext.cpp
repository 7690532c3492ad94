/*
 * Replays metafile drawing records onto a TCanvas while keeping a GDI-like device state: map mode,
 * window and viewport, world transform, clip, the selected pen, brush and font, the current
 * position and an optional path. Every mapping change rebuilds FToOutput, which maps logical
 * points through the world, device and placement steps to output pixels. Each draw call maps its
 * points through FToOutput, pushes the state's pen, brush or font onto the canvas, and draws.
 * While a path is open, shapes are collected as figures instead of drawn, and FillPath and
 * StrokePath do nothing until the path is no longer open. The constructor saves the canvas's clip,
 * pen, brush, font and pen position, and the destructor puts them back.
 */
#include "platform/MetafileDeviceContext.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int MapText = 1;        // MM_TEXT
constexpr int MapIsotropic = 7;   // MM_ISOTROPIC
constexpr int MapAnisotropic = 8; // MM_ANISOTROPIC
// Millimetres per logical unit of MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH,
// MM_HIENGLISH and MM_TWIPS (modes 2 to 6); their y axis points up.
constexpr double MetricUnitMm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};

constexpr std::uint32_t PenStyleMask = 0xF;  // PS_STYLE_MASK
constexpr std::uint32_t BrushSolid = 0;      // BS_SOLID
constexpr std::uint32_t BrushNull = 1;       // BS_NULL
constexpr std::uint32_t BrushHatched = 2;    // BS_HATCHED

constexpr std::uint32_t AlignUpdateCp = 1;     // TA_UPDATECP
constexpr std::uint32_t AlignHorizontal = 6;   // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
constexpr std::uint32_t AlignRight = 2;
constexpr std::uint32_t AlignCenter = 6;
constexpr std::uint32_t AlignVertical = 24;    // TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24
constexpr std::uint32_t AlignBottom = 8;
constexpr std::uint32_t AlignBaseline = 24;
constexpr std::uint32_t TextOpaque = 2;        // ETO_OPAQUE
constexpr std::uint32_t TextClipped = 4;       // ETO_CLIPPED

// PatBlt draws only these three raster operations and ignores any other code.
constexpr std::uint32_t RopPatCopy = 0x00F00021;
constexpr std::uint32_t RopBlackness = 0x00000042;
constexpr std::uint32_t RopWhiteness = 0x00FF0062;

// A file may save the state any number of times; deeper levels are refused.
constexpr std::size_t MaxSavedStates = 1024;
// Curves become polygons of about one corner per output pixel of radius,
// within these bounds.
constexpr int MinEllipseCorners = 16;
constexpr int MaxEllipseCorners = 720;
// Each cubic segment becomes this many straight pieces, whatever its size.
constexpr int BezierSteps = 12;
// A path that is never ended would otherwise collect every shape of the file.
constexpr std::size_t MaxPathPoints = std::size_t(1) << 20;
// The size text gets from a font of height 0.
constexpr double DefaultFontPixels = 12;

// NaN becomes 0. Other values are clamped to ±MaxCoordinate and then rounded half away from zero,
// so 2.5 gives 3 and -2.5 gives -3.
int ToPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, double(-MaxCoordinate), double(MaxCoordinate))));
}

// Turns a stock object number into an object. Any number not listed gives MetafileOtherObject,
// which SelectObject matches as none of pen, brush or font, so selecting it leaves the state
// unchanged.
MetafileObject StockObject(std::uint32_t stock)
{
    const auto brush = [](TColor color) { return MetafileBrush{BrushSolid, color, 0, nullptr}; };
    switch (stock) {
    case 0: case 18: return brush(clWhite);  // WHITE_BRUSH, DC_BRUSH
    case 1: return brush(clSilver);
    case 2: return brush(clGray);
    case 3: return brush(RGBToColor(0x40, 0x40, 0x40));
    case 4: return brush(clBlack);
    case 5: return MetafileBrush{BrushNull, clWhite, 0, nullptr};
    case 6: return MetafilePen{0, 0, clWhite};
    case 7: case 19: return MetafilePen{0, 0, clBlack};  // BLACK_PEN, DC_PEN
    case 8: return MetafilePen{5, 0, clBlack};           // NULL_PEN
    case 10: case 11: case 12: case 13: case 14: case 16: case 17: return MetafileFont{};
    default: return MetafileOtherObject{};
    }
}

// Points of a cubic Bezier after `from`, `from` itself left out.
void FlattenBezier(QPointF from, QPointF c1, QPointF c2, QPointF to, std::vector<QPointF>& out)
{
    // Runs t from 1/12 to 1. At t = 1 the point is exactly `to`, so the next segment can start
    // from curve.back() without repeating the joint.
    for (int i = 1; i <= BezierSteps; ++i) {
        const double t = double(i) / BezierSteps;
        const double u = 1 - t;
        out.push_back(u * u * u * from + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * to);
    }
}

}  // namespace

// UpdateTransform runs here so that FToOutput is valid before the first record is drawn.
MetafileDeviceContext::MetafileDeviceContext(TCanvas& canvas, const MetafilePlacement& placement,
                                             const MetafileDcState& initial)
    : FCanvas(canvas), FPlacement(placement), FState(initial), FCanvasClip(canvas.ClipRegion()), FCanvasPen(canvas.Pen()),
      FCanvasBrush(canvas.Brush()), FCanvasFont(canvas.Font()), FCanvasPenPos(canvas.PenPos())
{
    UpdateTransform();
}

MetafileDeviceContext::~MetafileDeviceContext()
{
    // If the canvas had no clip when it was captured, the clip is removed again.
    FCanvas.SelectClipRegion(FCanvasClip ? &*FCanvasClip : nullptr);
    FCanvas.SetPen(FCanvasPen);
    FCanvas.SetBrush(FCanvasBrush);
    FCanvas.SetFont(FCanvasFont);
    FCanvas.MoveTo(FCanvasPenPos.x(), FCanvasPenPos.y());
}

void MetafileDeviceContext::SetBkMode(std::uint32_t mode)
{
    // Mode 2 is opaque and mode 1 transparent; any other value leaves the setting unchanged.
    if (mode == 1 || mode == 2)
        FState.OpaqueBackground = mode == 2;
}

void MetafileDeviceContext::SetPolyFillMode(std::uint32_t mode)
{
    // Mode 1 is alternate and 2 is winding; any other value is ignored.
    if (mode == 1 || mode == 2)
        FState.FillMode = mode == 2 ? TFillMode::Winding : TFillMode::Alternate;
}

void MetafileDeviceContext::SetRop2(std::uint32_t rop)
{
    using enum TPenMode;
    // The table is indexed by rop - 1, so 1 gives Black, 13 gives Copy and 16 gives White. Values
    // outside 1 to 16 are ignored.
    static constexpr TPenMode Modes[] = {Black, NotMerge, MaskNotPen, NotCopy, MaskPenNot, Not, Xor, NotMask,
                                         Mask, NotXor, Nop, MergeNotPen, Copy, MergePenNot, Merge, White};
    if (rop >= 1 && rop <= std::size(Modes))
        FState.Rop2 = Modes[rop - 1];
}

// --- Objects ---------------------------------------------------------------------

void MetafileDeviceContext::AddObject(MetafileObject object)
{
    // Reuses the first emptied slot before growing the table. For example, with slots {pen, empty,
    // brush} the new object goes to index 1. Once ObjectSlots is reached and no slot is free, the
    // object is dropped.
    const auto freeSlot = std::find_if(FObjects.begin(), FObjects.end(), [](const auto& slot) { return !slot; });
    if (freeSlot != FObjects.end())
        *freeSlot = std::move(object);
    else if (FObjects.size() < FPlacement.ObjectSlots)
        FObjects.emplace_back(std::move(object));
}

void MetafileDeviceContext::PutObject(std::uint32_t index, MetafileObject object)
{
    // An index at or past ObjectSlots is ignored. Growing the table fills any gap with empty
    // slots.
    if (index >= FPlacement.ObjectSlots)
        return;
    if (index >= FObjects.size())
        FObjects.resize(index + 1);
    FObjects[index] = std::move(object);
}

void MetafileDeviceContext::SelectObject(std::uint32_t index)
{
    // The high bit selects a stock object by its low bits. Otherwise an index past the table or an
    // emptied slot gives no object, and the state stays as it was.
    constexpr std::uint32_t StockFlag = 0x80000000;
    const std::optional<MetafileObject> object =
        (index & StockFlag) ? StockObject(index & ~StockFlag) : index < FObjects.size() ? FObjects[index] : std::nullopt;
    if (!object)
        return;
    if (const auto* pen = std::get_if<MetafilePen>(&*object))
        FState.Pen = *pen;
    else if (const auto* brush = std::get_if<MetafileBrush>(&*object))
        FState.Brush = *brush;
    else if (const auto* font = std::get_if<MetafileFont>(&*object))
        FState.Font = *font;
}

void MetafileDeviceContext::SelectStockObject(std::uint32_t stock)
{
    // Sets the high bit so that SelectObject reads the number as a stock object.
    SelectObject(stock | 0x80000000);
}

void MetafileDeviceContext::DeleteObject(std::uint32_t index)
{
    // Only empties the slot for AddObject to reuse. The state holds its own copy of whatever was
    // selected from the slot, so drawing keeps using it.
    if (index < FObjects.size())
        FObjects[index].reset();
}

void MetafileDeviceContext::SaveDC()
{
    // Saves past the 1024th are ignored. A later relative restore then counts from the deepest
    // level that was actually kept.
    if (FSaved.size() < MaxSavedStates)
        FSaved.push_back(FState);
}

void MetafileDeviceContext::RestoreDC(int level)
{
    const long long count = static_cast<long long>(FSaved.size());
    // A positive level is absolute and 1-based; a negative level counts back from the newest save.
    // With 3 saves, level -1 gives index 2 and level 1 gives index 0. The chosen state and every
    // newer save are dropped. Level 0 and levels out of range do nothing.
    const long long index = level < 0 ? count + level : static_cast<long long>(level) - 1;
    if (level == 0 || index < 0 || index >= count)
        return;
    FState = FSaved[static_cast<std::size_t>(index)];
    FSaved.resize(static_cast<std::size_t>(index));
    // The restored state can carry another mapping and clip, so both are pushed again.
    UpdateTransform();
    ApplyClip();
}

// --- Mapping -------------------------------------------------------------------------

void MetafileDeviceContext::SetMapMode(int mode)
{
    // Only modes 1 to 8 are accepted; any other value keeps the current mode.
    if (mode < MapText || mode > MapAnisotropic)
        return;
    FState.MapMode = mode;
    UpdateTransform();
}

void MetafileDeviceContext::SetWindowOrg(QPointF origin)
{
    FState.WindowOrg = origin;
    UpdateTransform();
}

void MetafileDeviceContext::SetWindowExt(QSizeF extent)
{
    // A zero extent is refused because UpdateTransform divides by the window extent.
    if (extent.width() == 0 || extent.height() == 0)
        return;
    FState.WindowExt = extent;
    UpdateTransform();
}

void MetafileDeviceContext::SetViewportOrg(QPointF origin)
{
    FState.ViewportOrg = origin;
    UpdateTransform();
}

void MetafileDeviceContext::SetViewportExt(QSizeF extent)
{
    if (extent.width() == 0 || extent.height() == 0)
        return;
    FState.ViewportExt = extent;
    UpdateTransform();
}

void MetafileDeviceContext::ModifyWorldTransform(const QTransform& transform, std::uint32_t mode)
{
    const double parts[] = {transform.m11(), transform.m12(), transform.m21(), transform.m22(), transform.dx(), transform.dy()};
    // A transform with any infinite or NaN part is ignored as a whole. Under Qt's row-vector
    // order, mode 2 applies the new transform before the current world transform, mode 3 applies
    // it after, mode 1 resets to the identity and mode 4 replaces the transform. Other modes
    // change nothing.
    if (!std::all_of(std::begin(parts), std::end(parts), [](double v) { return std::isfinite(v); }))
        return;
    switch (mode) {
    case 1: FState.World.reset(); break;
    case 2: FState.World = transform * FState.World; break;
    case 3: FState.World = FState.World * transform; break;
    case 4: FState.World = transform; break;
    default: return;
    }
    UpdateTransform();
}

void MetafileDeviceContext::UpdateTransform()
{
    double sx = 1;
    double sy = 1;
    const int mode = FState.MapMode;
    // In the metric modes 2 to 6, one logical unit is a fixed number of millimetres, and y is
    // negated because those modes point y up. MM_LOMETRIC at 4 pixels per mm gives sx 0.4 and sy
    // -0.4.
    if (mode > MapText && mode < MapIsotropic) {
        const double mm = MetricUnitMm[mode - 2];
        sx = FPlacement.DevicePixelsPerMm.width() * mm;
        sy = -FPlacement.DevicePixelsPerMm.height() * mm;
    } else if (mode == MapIsotropic || mode == MapAnisotropic) {
        sx = FState.ViewportExt.width() / FState.WindowExt.width();
        sy = FState.ViewportExt.height() / FState.WindowExt.height();
        if (mode == MapIsotropic) {
            // The isotropic mode uses the smaller magnitude on both axes and keeps each sign.
            // Viewport 200×100 over window 100×100 gives sx 2 and sy 1, so both become 1.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    }
    // Moves the window origin onto the viewport origin.
    const QTransform toDevice(sx, 0, 0, sy, FState.ViewportOrg.x() - FState.WindowOrg.x() * sx,
                              FState.ViewportOrg.y() - FState.WindowOrg.y() * sy);
    const QRectF& frame = FPlacement.Frame;
    const TRect& target = FPlacement.Target;
    // Fits the placement frame onto the target rectangle. A frame of zero width or height keeps a
    // scale of 1 on that axis.
    const double ox = frame.width() != 0 ? target.Width() / frame.width() : 1;
    const double oy = frame.height() != 0 ? target.Height() / frame.height() : 1;
    const QTransform toOutput(ox, 0, 0, oy, target.Left - frame.left() * ox, target.Top - frame.top() * oy);
    // In Qt's row-vector order the leftmost factor applies first: world, then device, then output.
    FToOutput = FState.World * toDevice * toOutput;
}

QPoint MetafileDeviceContext::ToOutput(QPointF p) const
{
    const QPointF q = FToOutput.map(p);
    return QPoint(ToPixel(q.x()), ToPixel(q.y()));
}

std::vector<QPoint> MetafileDeviceContext::ToOutput(std::span<const QPointF> points) const
{
    std::vector<QPoint> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.push_back(ToOutput(p));
    return out;
}

// Without rotation or shear, an axis-aligned logical box stays axis-aligned, so the canvas's own
// rectangle and ellipse can be used.
bool MetafileDeviceContext::AxisAligned() const
{
    return FToOutput.m12() == 0 && FToOutput.m21() == 0;
}

TRect MetafileDeviceContext::OutputBox(const QRectF& box) const
{
    const QPoint a = ToOutput(box.topLeft());
    const QPoint b = ToOutput(box.bottomRight());
    // Normalized, so that a mapping that flips an axis, such as the metric modes' y-up axis, still
    // gives a proper rectangle.
    return TRect(a.x(), a.y(), b.x(), b.y()).Normalized();
}

// --- Clipping -------------------------------------------------------------------------------

void MetafileDeviceContext::IntersectClipRect(const QRectF& box)
{
    // The clip is kept in output pixels, so later mapping changes do not move it. With no clip
    // yet, the rectangle alone becomes the clip.
    const TRegion r = TRegion::Rect(OutputBox(box));
    FState.Clip = FState.Clip ? FState.Clip->Intersected(r) : r;
    ApplyClip();
}

void MetafileDeviceContext::ExcludeClipRect(const QRectF& box)
{
    // Having no clip means everything is drawable, so the rectangle is cut from the largest
    // coordinate rectangle.
    const TRegion everything = TRegion::Rect(-MaxCoordinate, -MaxCoordinate, MaxCoordinate, MaxCoordinate);
    FState.Clip = FState.Clip.value_or(everything).Subtracted(TRegion::Rect(OutputBox(box)));
    ApplyClip();
}

void MetafileDeviceContext::ResetClip()
{
    FState.Clip.reset();
    ApplyClip();
}

void MetafileDeviceContext::ApplyClip()
{
    // The file's clip is always intersected with the clip the canvas came with, so records cannot
    // draw outside what the caller allowed.
    if (!FState.Clip) {
        FCanvas.SelectClipRegion(FCanvasClip ? &*FCanvasClip : nullptr);
        return;
    }
    const TRegion clip = FCanvasClip ? FCanvasClip->Intersected(*FState.Clip) : *FState.Clip;
    FCanvas.SelectClipRegion(&clip);
}

// --- Pen, brush and font onto the canvas ------------------------------------------------

void MetafileDeviceContext::ApplyPen()
{
    const MetafilePen& pen = FState.Pen;
    // The style is taken from the low four bits, and an unknown style draws solid. The width is
    // scaled by the length of the transform's x axis; a width of 0 or less draws 1 pixel wide, and
    // any width draws at least 1 pixel.
    const std::uint32_t style = pen.Style & PenStyleMask;
    TPen out;
    out.SetStyle(PenStyleFromOrdinal(static_cast<int>(style)).value_or(TPenStyle::Solid));
    const double scale = std::hypot(FToOutput.m11(), FToOutput.m12());
    out.SetWidth(pen.Width <= 0 ? 1 : std::max(1, ToPixel(pen.Width * scale)));
    out.SetColor(pen.Color);
    out.SetMode(FState.Rop2);
    FCanvas.SetPen(out);
}

void MetafileDeviceContext::ApplyBrush()
{
    const MetafileBrush& brush = FState.Brush;
    TBrush out;
    out.SetColor(brush.Color);
    out.SetBitmap(brush.Pattern);
    // A hatch number from 0 to 5 is added to TBrushStyle::Horizontal. A larger hatch, or any other
    // style that is not null, fills solid.
    if (brush.Style == BrushNull)
        out.SetStyle(TBrushStyle::Clear);
    else if (brush.Style == BrushHatched && brush.Hatch <= 5)  // HS_HORIZONTAL ... HS_DIAGCROSS
        out.SetStyle(static_cast<TBrushStyle>(static_cast<int>(TBrushStyle::Horizontal) + static_cast<int>(brush.Hatch)));
    else
        out.SetStyle(TBrushStyle::Solid);
    FCanvas.SetBrush(out);
}

void MetafileDeviceContext::ApplyFont()
{
    const MetafileFont& font = FState.Font;
    TFont out;
    if (!font.Face.isEmpty())
        out.SetName(font.Face);
    TFontStyles style;
    // A weight of 600 or more counts as bold.
    style.setFlag(TFontStyle::Bold, font.Weight >= 600);
    style.setFlag(TFontStyle::Italic, font.Italic);
    style.setFlag(TFontStyle::Underline, font.Underline);
    style.setFlag(TFontStyle::StrikeOut, font.StrikeOut);
    out.SetStyle(style);
    out.SetEscapement(font.Escapement);
    out.SetColor(FState.TextColor);
    // The height is scaled by the length of the transform's y axis, and a height of 0 gives 12
    // pixels. setPixels converts pixels to points and clamps them to 1 to 1536, so 16 pixels
    // become 12 points.
    const double scale = std::hypot(FToOutput.m21(), FToOutput.m22());
    double pixels = font.Height == 0 ? DefaultFontPixels : std::abs(font.Height) * scale;
    // Canvas fonts are sized in points at 96 dots per inch.
    const auto setPixels = [&](double px) { out.SetSize(std::clamp(ToPixel(px * 72 / 96), 1, 1536)); };
    setPixels(pixels);
    // A negative height is taken as the character height as it stands. For a positive height, say
    // 20 pixels measuring a 24-pixel cell, the size becomes 20×20/24 ≈ 16.7 pixels, set as 13
    // points.
    if (font.Height > 0) {
        // A positive height is the whole cell; the character height is that
        // less the font's internal leading, measured at the same size.
        FCanvas.SetFont(out);
        const int cell = FCanvas.TextHeight(QStringLiteral("Ag"));
        if (cell > 0)
            setPixels(pixels * pixels / cell);
    }
    FCanvas.SetFont(out);
}

// --- Drawing ------------------------------------------------------------------------------

void MetafileDeviceContext::DrawRun(std::vector<QPoint> points)
{
    // While a path is open the points become a figure and nothing is drawn.
    if (FPathOpen) {
        AddToPath(std::move(points), false);
        return;
    }
    ApplyPen();
    FCanvas.Polyline(points);
}

void MetafileDeviceContext::DrawClosed(std::vector<QPoint> points)
{
    if (FPathOpen) {
        AddToPath(std::move(points), true);
        return;
    }
    ApplyPen();
    ApplyBrush();
    FCanvas.Polygon(points, FState.FillMode);
}

void MetafileDeviceContext::DrawRings(const std::vector<std::vector<QPoint>>& rings)
{
    // One polygon for the fill: after each ring it returns to the first
    // ring's start, so the connecting edges cancel out under both fill rules.
    std::vector<QPoint> joined;
    // For rings A and B the joined polygon is A…, a0, a0, B…, b0, a0, where a0 is A's first point.
    std::optional<QPoint> anchor;
    for (const auto& ring : rings) {
        if (ring.empty())
            continue;
        if (!anchor)
            anchor = ring.front();
        joined.insert(joined.end(), ring.begin(), ring.end());
        joined.push_back(ring.front());
        joined.push_back(*anchor);
    }
    if (joined.empty())
        return;
    // The fill is drawn with a clear pen so the connecting edges are never stroked. Each ring is
    // then outlined on its own with a clear brush, using the pen ApplyPen set.
    ApplyPen();
    const TPen pen = FCanvas.Pen();
    TPen noPen = pen;
    noPen.SetStyle(TPenStyle::Clear);
    FCanvas.SetPen(noPen);
    ApplyBrush();
    FCanvas.Polygon(joined, FState.FillMode);
    FCanvas.SetPen(pen);
    TBrush noBrush;
    noBrush.SetStyle(TBrushStyle::Clear);
    FCanvas.SetBrush(noBrush);
    for (const auto& ring : rings)
        FCanvas.Polygon(ring);
}

void MetafileDeviceContext::MoveTo(QPointF p)
{
    // Inside a path this starts a new open figure of one point, which a following LineTo or
    // PolylineTo extends.
    FState.CurrentPosition = p;
    if (FPathOpen)
        AddToPath({ToOutput(p)}, false);
}

void MetafileDeviceContext::LineTo(QPointF p)
{
    PolylineTo(std::span<const QPointF>(&p, 1));
}

void MetafileDeviceContext::Polyline(std::span<const QPointF> points)
{
    if (!points.empty())
        DrawRun(ToOutput(points));
}

void MetafileDeviceContext::PolylineTo(std::span<const QPointF> points)
{
    if (points.empty())
        return;
    // The current position moves to the last point. Inside a path whose last figure is still open,
    // the points extend that figure, which already ends at the old position. Otherwise the run
    // starts from the old current position.
    const QPointF from = FState.CurrentPosition;
    FState.CurrentPosition = points.back();
    std::vector<QPoint> run = ToOutput(points);
    if (FPathOpen && !FPath.empty() && !FPath.back().Closed) {
        AddToPath(std::move(run), false, PathJoin::ContinueFigure);
        return;
    }
    run.insert(run.begin(), ToOutput(from));
    DrawRun(std::move(run));
}

void MetafileDeviceContext::PolyBezier(std::span<const QPointF> points)
{
    if (points.empty())
        return;
    const QPointF start = points.front();
    FState.CurrentPosition = start;
    std::vector<QPointF> curve{start};
    // After the start point, the points are read in groups of three (two controls and an end). One
    // or two points left over are ignored, so 7 points give 2 curves and 25 flattened points.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        FlattenBezier(curve.back(), points[i], points[i + 1], points[i + 2], curve);
    DrawRun(ToOutput(curve));
}

void MetafileDeviceContext::PolyBezierTo(std::span<const QPointF> points)
{
    std::vector<QPointF> curve;
    QPointF from = FState.CurrentPosition;
    // Curves chain from the current position. With fewer than 3 points the curve is empty and
    // PolylineTo leaves everything unchanged. Otherwise PolylineTo moves the current position to
    // the last curve's end.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        FlattenBezier(from, points[i], points[i + 1], points[i + 2], curve);
        from = points[i + 2];
    }
    PolylineTo(curve);
}

void MetafileDeviceContext::Polygon(std::span<const QPointF> points)
{
    if (!points.empty())
        DrawClosed(ToOutput(points));
}

void MetafileDeviceContext::PolyPolygon(const std::vector<std::vector<QPointF>>& rings)
{
    std::vector<std::vector<QPoint>> out;
    out.reserve(rings.size());
    for (const auto& ring : rings)
        out.push_back(ToOutput(ring));
    // Inside a path, each ring becomes a separate closed figure.
    if (FPathOpen) {
        for (auto& ring : out)
            AddToPath(std::move(ring), true);
        return;
    }
    DrawRings(out);
}

void MetafileDeviceContext::Rectangle(const QRectF& box)
{
    // Inside a path, or under rotation or shear, the box is drawn as its four mapped corners.
    if (FPathOpen || !AxisAligned()) {
        const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        DrawClosed(ToOutput(corners));
        return;
    }
    ApplyPen();
    ApplyBrush();
    FCanvas.Rectangle(OutputBox(box));
}

void MetafileDeviceContext::Ellipse(const QRectF& box)
{
    if (FPathOpen || !AxisAligned()) {
        DrawClosed(EllipsePoints(box));
        return;
    }
    ApplyPen();
    ApplyBrush();
    FCanvas.Ellipse(OutputBox(box));
}

std::vector<QPoint> MetafileDeviceContext::EllipsePoints(const QRectF& box) const
{
    std::vector<QPointF> points;
    const QRectF r = box.normalized();
    // The points run counter-clockwise on the page from the rightmost point. y is subtracted
    // because page y grows downward.
    const int corners = CurveCorners(r);
    for (int i = 0; i < corners; ++i) {
        const double t = 2 * std::numbers::pi * i / corners;
        points.emplace_back(r.center().x() + r.width() / 2 * std::cos(t), r.center().y() - r.height() / 2 * std::sin(t));
    }
    return ToOutput(points);
}

int MetafileDeviceContext::CurveCorners(const QRectF& box) const
{
    // Takes the radius in output pixels as half the larger scaled side. A 100-unit box at scale 2
    // gives 100 corners; a 10-unit box at scale 1 gives 5, raised to 16.
    const double radius = std::max(std::abs(box.width()) * std::hypot(FToOutput.m11(), FToOutput.m12()),
                                   std::abs(box.height()) * std::hypot(FToOutput.m21(), FToOutput.m22())) / 2;
    return std::clamp(static_cast<int>(std::min(radius, double(MaxEllipseCorners))), MinEllipseCorners, MaxEllipseCorners);
}

void MetafileDeviceContext::RoundRect(const QRectF& box, QSizeF corner)
{
    const QRectF r = box.normalized();
    // Each corner radius is at most half the box side. A zero radius on either axis draws a plain
    // rectangle.
    const double rx = std::min(std::abs(corner.width()), r.width()) / 2;
    const double ry = std::min(std::abs(corner.height()), r.height()) / 2;
    if (rx <= 0 || ry <= 0) {
        Rectangle(box);
        return;
    }
    // Four quarter ellipses, counter-clockwise from the top-right corner.
    const QPointF centres[] = {{r.right() - rx, r.top() + ry}, {r.left() + rx, r.top() + ry},
                               {r.left() + rx, r.bottom() - ry}, {r.right() - rx, r.bottom() - ry}};
    // A quarter of the full curve's corners per arc, with at least 2 steps. Each quarter includes
    // both of its ends, giving 4×(steps+1) points.
    const int steps = std::max(2, CurveCorners(QRectF(0, 0, 2 * rx, 2 * ry)) / 4);
    std::vector<QPointF> points;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int i = 0; i <= steps; ++i) {
            // Quarter q sweeps from q×90° to (q+1)×90° around its own corner centre, so the arcs
            // meet the straight edges in order.
            const double t = (quarter + double(i) / steps) * std::numbers::pi / 2;
            points.emplace_back(centres[quarter].x() + rx * std::cos(t), centres[quarter].y() - ry * std::sin(t));
        }
    }
    DrawClosed(ToOutput(points));
}

void MetafileDeviceContext::ArcShape(ArcKind kind, const QRectF& box, QPointF start, QPointF end)
{
    const QRectF r = box.normalized();
    // A box of zero width or height draws nothing.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    // Angles with the y axis turned up, so that they grow counter-clockwise
    // on a y-down page; a mapping that mirrors the page turns the sweep round.
    const double a0 = std::atan2(c.y() - start.y(), start.x() - c.x());
    const double a1 = std::atan2(c.y() - end.y(), end.x() - c.x());
    // remainder puts the sweep in [-π, π]. It is then turned positive, or negative when the
    // mapping mirrors. From 0° to -90° this gives +3π/2 unmirrored. Equal start and end give a
    // full circle.
    double sweep = std::remainder(a1 - a0, 2 * std::numbers::pi);
    const bool mirrored = FToOutput.determinant() < 0;
    if (mirrored) {
        if (sweep >= 0)
            sweep -= 2 * std::numbers::pi;
    } else if (sweep <= 0) {
        sweep += 2 * std::numbers::pi;
    }
    const int corners = CurveCorners(r);
    // Steps are in proportion to the share of a full circle, with at least 2. A pie adds the
    // centre first; the chord and the pie close back to their first point.
    const int steps = std::max(2, static_cast<int>(std::ceil(corners * std::abs(sweep) / (2 * std::numbers::pi))));
    std::vector<QPointF> points;
    if (kind == ArcKind::Pie)
        points.push_back(c);
    for (int i = 0; i <= steps; ++i) {
        const double t = a0 + sweep * i / steps;
        points.emplace_back(c.x() + r.width() / 2 * std::cos(t), c.y() - r.height() / 2 * std::sin(t));
    }
    if (kind == ArcKind::Arc)
        DrawRun(ToOutput(points));
    else
        DrawClosed(ToOutput(points));
}

void MetafileDeviceContext::TextOut(QPointF at, const QString& text, std::uint32_t options, std::optional<QRectF> rect)
{
    // Text is not collected into paths, so it is skipped while a path is open.
    if (FPathOpen)
        return;
    const std::uint32_t align = FState.TextAlign;
    const QPointF reference = (align & AlignUpdateCp) ? FState.CurrentPosition : at;
    std::optional<TCanvasClipScope> clip;
    // The opaque option fills the rectangle with the background colour before the text. The
    // clipped option holds a clip in `clip` until the function returns.
    if (rect) {
        const TRect box = OutputBox(*rect);
        if (options & TextOpaque) {
            TBrush fill;
            fill.SetColor(FState.BkColor);
            FCanvas.SetBrush(fill);
            FCanvas.FillRect(box);
        }
        if (options & TextClipped)
            clip.emplace(FCanvas, TRegion::Rect(box));
    }
    ApplyFont();
    TBrush cells;
    cells.SetColor(FState.BkColor);
    cells.SetStyle(FState.OpaqueBackground ? TBrushStyle::Solid : TBrushStyle::Clear);
    FCanvas.SetBrush(cells);
    const int width = FCanvas.TextWidth(text);
    double dx = 0;
    double dy = 0;
    // The offsets are in pixels. A 40-pixel run centred gives dx -20, and baseline alignment moves
    // the reference up by the ascent so it lands on the baseline.
    if ((align & AlignHorizontal) == AlignCenter)
        dx = -width / 2.0;
    else if ((align & AlignHorizontal) == AlignRight)
        dx = -width;
    if ((align & AlignVertical) == AlignBaseline)
        dy = -FCanvas.TextAscent();
    else if ((align & AlignVertical) == AlignBottom)
        dy = -FCanvas.TextHeight(text);
    // The offsets run along the baseline and down from it, turned with the text.
    const double angle = FState.Font.Escapement / 10.0 * std::numbers::pi / 180;
    const QPoint p = ToOutput(reference);
    FCanvas.TextOut(ToPixel(p.x() + dx * std::cos(angle) + dy * std::sin(angle)),
                    ToPixel(p.y() - dx * std::sin(angle) + dy * std::cos(angle)), text);
    // The advance is converted back to logical units through the x scale, so 40 pixels at scale 2
    // moves the position 20 units. Centred text leaves the position where it was.
    if (align & AlignUpdateCp) {
        const double scale = std::hypot(FToOutput.m11(), FToOutput.m12());
        const double advance = scale > 0 ? width / scale : 0;
        if ((align & AlignHorizontal) == 0)
            FState.CurrentPosition.rx() += advance;
        else if ((align & AlignHorizontal) == AlignRight)
            FState.CurrentPosition.rx() -= advance;
    }
}

void MetafileDeviceContext::DrawImage(const QRectF& box, const QImage& image, QRect source)
{
    // The source is clipped to the image, and an empty result draws nothing.
    source = source.normalized().intersected(image.rect());
    if (FPathOpen || source.isEmpty())
        return;
    const QPoint a = ToOutput(box.topLeft());
    const QPoint b = ToOutput(box.bottomRight());
    QImage part = image.copy(source);
    // When the mapping swaps the corners, as a y-up mode does, the image is mirrored on that axis
    // to keep its orientation.
    if (b.x() < a.x() || b.y() < a.y())
        part = part.mirrored(b.x() < a.x(), b.y() < a.y());
    FCanvas.StretchDrawImage(TRect(a.x(), a.y(), b.x(), b.y()).Normalized(), part);
}

void MetafileDeviceContext::PatBlt(const QRectF& box, std::uint32_t rop)
{
    if (FPathOpen)
        return;
    if (rop == RopPatCopy) {
        ApplyBrush();
    } else if (rop == RopBlackness || rop == RopWhiteness) {
        TBrush fill;
        fill.SetColor(rop == RopBlackness ? clBlack : clWhite);
        FCanvas.SetBrush(fill);
    } else {
        return;
    }
    FCanvas.FillRect(OutputBox(box));
}

// --- Paths ------------------------------------------------------------------------------------

void MetafileDeviceContext::AddToPath(std::vector<QPoint> points, bool closed, PathJoin join)
{
    // A batch that would pass the cap is dropped whole and the count is left unchanged. A
    // continued figure keeps its closed flag.
    if (FPathPoints + points.size() > MaxPathPoints)
        return;
    FPathPoints += points.size();
    if (join == PathJoin::ContinueFigure && !FPath.empty()) {
        auto& figure = FPath.back().Points;
        figure.insert(figure.end(), points.begin(), points.end());
        return;
    }
    FPath.push_back({std::move(points), closed});
}

void MetafileDeviceContext::ClearPath()
{
    FPath.clear();
    FPathPoints = 0;
}

void MetafileDeviceContext::BeginPath()
{
    // Starting a path discards any earlier one.
    ClearPath();
    FPathOpen = true;
}

void MetafileDeviceContext::AbortPath()
{
    ClearPath();
    FPathOpen = false;
}

void MetafileDeviceContext::CloseFigure()
{
    // Once the last figure is marked closed, the next PolylineTo starts a new figure instead of
    // extending it.
    if (FPathOpen && !FPath.empty())
        FPath.back().Closed = true;
}

void MetafileDeviceContext::FillPath(bool stroke)
{
    // Every figure becomes a ring, whether it is closed or not, and the path is emptied. Without
    // stroke, the pen style is set to 5 for this one fill and then restored.
    if (FPathOpen)
        return;
    std::vector<std::vector<QPoint>> rings;
    for (Figure& figure : FPath)
        rings.push_back(std::move(figure.Points));
    ClearPath();
    if (stroke) {
        DrawRings(rings);
        return;
    }
    const MetafilePen pen = FState.Pen;
    FState.Pen.Style = 5;  // PS_NULL: the fill alone
    DrawRings(rings);
    FState.Pen = pen;
}

void MetafileDeviceContext::StrokePath()
{
    if (FPathOpen)
        return;
    // Closed figures are drawn as polygons, which adds the closing edge, and open figures as
    // polylines. Nothing is filled, and the path is emptied afterwards.
    ApplyPen();
    TBrush noBrush;
    noBrush.SetStyle(TBrushStyle::Clear);
    FCanvas.SetBrush(noBrush);
    for (const Figure& figure : FPath) {
        if (figure.Closed)
            FCanvas.Polygon(figure.Points);
        else
            FCanvas.Polyline(figure.Points);
    }
    ClearPath();
}
