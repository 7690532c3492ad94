// The metafile device context: its objects, save stack, mapping, clip, and
// the text and block transfers; lines, polygons, curves and paths are in
// MetafileShapes.cpp.

#include "platform/metafile/MetafileDeviceContext.h"

#include "platform/drawing/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int MapText = 1;  // MM_TEXT
constexpr int MapIsotropic = 7;  // MM_ISOTROPIC
constexpr int MapAnisotropic = 8;  // MM_ANISOTROPIC
// Millimetres per logical unit of MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH,
// MM_HIENGLISH and MM_TWIPS (modes 2 to 6); their y axis points up.
constexpr double MetricUnitMm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};

constexpr std::uint32_t PenStyleMask = 0xF;  // PS_STYLE_MASK
constexpr std::uint32_t BrushSolid = 0;  // BS_SOLID
constexpr std::uint32_t BrushNull = 1;  // BS_NULL
constexpr std::uint32_t BrushHatched = 2;  // BS_HATCHED

constexpr std::uint32_t AlignUpdateCp = 1;  // TA_UPDATECP
// Masking with 6 gives 0 for left, 2 for right and 6 for centre, so the centre test compares
// against the whole mask.
constexpr std::uint32_t AlignHorizontal = 6;  // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
constexpr std::uint32_t AlignRight = 2;
constexpr std::uint32_t AlignCenter = 6;
// Masking with 24 gives 0 for top, 8 for bottom and 24 for baseline, so the baseline test compares
// against the whole mask.
constexpr std::uint32_t AlignVertical = 24;  // TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24
constexpr std::uint32_t AlignBottom = 8;
constexpr std::uint32_t AlignBaseline = 24;
constexpr std::uint32_t TextOpaque = 2;  // ETO_OPAQUE
constexpr std::uint32_t TextClipped = 4;  // ETO_CLIPPED

constexpr std::uint32_t RopPatCopy = 0x00F00021;
constexpr std::uint32_t RopBlackness = 0x00000042;
constexpr std::uint32_t RopWhiteness = 0x00FF0062;

// A file may save the state any number of times; deeper levels are refused.
constexpr std::size_t MaxSavedStates = 1024;
// The size text gets from a font of height 0.
constexpr double DefaultFontPixels = 12;

// NaN becomes 0 and other values are clamped to plus or minus MaxCoordinate before rounding, so
// the int cast cannot overflow; lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives
// -3.
int ToPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, double(-MaxCoordinate), double(MaxCoordinate))));
}

// Stock numbers not listed here, among them 9, 15 and 20 upward, give an object that changes
// nothing when selected. NULL_PEN carries style 5 and is drawn with whatever ApplyPen makes of
// that style.
MetafileObject StockObject(std::uint32_t stock)
{
    const auto brush = [](TColor color) { return MetafileBrush{BrushSolid, color, 0, nullptr}; };
    switch (stock) {
    case 0:
    case 18:
        return brush(clWhite);  // WHITE_BRUSH, DC_BRUSH
    case 1:
        return brush(clSilver);
    case 2:
        return brush(clGray);
    case 3:
        return brush(RGBToColor(0x40, 0x40, 0x40));
    case 4:
        return brush(clBlack);
    case 5:
        return MetafileBrush{BrushNull, clWhite, 0, nullptr};
    case 6:
        return MetafilePen{0, 0, clWhite};
    case 7:
    case 19:
        return MetafilePen{0, 0, clBlack};  // BLACK_PEN, DC_PEN
    case 8:
        return MetafilePen{5, 0, clBlack};  // NULL_PEN
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        return MetafileFont{};
    default:
        return MetafileOtherObject{};
    }
}

}  // namespace

MetafileDeviceContext::MetafileDeviceContext(
    TCanvas& canvas, const MetafilePlacement& placement, const MetafileDcState& initial)
    : FCanvas(canvas), FPlacement(placement), FState(initial), FCanvasClip(canvas.ClipRegion()),
      FCanvasPen(canvas.Pen()), FCanvasBrush(canvas.Brush()), FCanvasFont(canvas.Font()), FCanvasPenPos(canvas.PenPos())
{
    // FToOutput starts as identity and every drawing call maps through it, so the initial state's
    // mapping has to be built here.
    UpdateTransform();
}

MetafileDeviceContext::~MetafileDeviceContext()
{
    // Restoring the recorded clip undoes any clip the records selected through ApplyClip.
    FCanvas.SelectClipRegion(FCanvasClip ? &*FCanvasClip : nullptr);
    FCanvas.SetPen(FCanvasPen);
    FCanvas.SetBrush(FCanvasBrush);
    FCanvas.SetFont(FCanvasFont);
    FCanvas.MoveTo(FCanvasPenPos.x(), FCanvasPenPos.y());
}

void MetafileDeviceContext::SetBkMode(std::uint32_t mode)
{
    if (mode == 1 || mode == 2)
        FState.OpaqueBackground = mode == 2;
}

void MetafileDeviceContext::SetPolyFillMode(std::uint32_t mode)
{
    if (mode == 1 || mode == 2)
        FState.FillMode = mode == 2 ? TFillMode::Winding : TFillMode::Alternate;
}

void MetafileDeviceContext::SetRop2(std::uint32_t rop)
{
    using enum TPenMode;
    // Indexed by R2_ code minus one: R2_BLACK 1 is Modes[0], R2_COPYPEN 13 is Modes[12] (Copy) and
    // R2_WHITE 16 is Modes[15].
    static constexpr TPenMode Modes[] = {Black, NotMerge, MaskNotPen, NotCopy, MaskPenNot, Not, Xor, NotMask, Mask,
        NotXor, Nop, MergeNotPen, Copy, MergePenNot, Merge, White};
    // Rop 0 fails the lower bound, so the unsigned subtraction below never wraps.
    if (rop >= 1 && rop <= std::size(Modes))
        FState.Rop2 = Modes[rop - 1];
}

// --- Objects ---------------------------------------------------------------------

void MetafileDeviceContext::AddObject(MetafileObject object)
{
    // The lowest emptied slot is reused first. When no slot is free and the table already holds
    // ObjectSlots entries, the object is dropped without a trace.
    const auto freeSlot = std::find_if(FObjects.begin(), FObjects.end(), [](const auto& slot) { return !slot; });
    if (freeSlot != FObjects.end())
        *freeSlot = std::move(object);
    else if (FObjects.size() < FPlacement.ObjectSlots)
        FObjects.emplace_back(std::move(object));
}

void MetafileDeviceContext::PutObject(std::uint32_t index, MetafileObject object)
{
    // Indices at or above ObjectSlots are refused. Below that limit the table grows with empty
    // slots up to the index; for example, PutObject(5, ...) on an empty 10-slot table leaves slots
    // 0 to 4 empty.
    if (index >= FPlacement.ObjectSlots)
        return;
    if (index >= FObjects.size())
        FObjects.resize(index + 1);
    FObjects[index] = std::move(object);
}

void MetafileDeviceContext::SelectObject(std::uint32_t index)
{
    constexpr std::uint32_t StockFlag = 0x80000000;
    // The high bit marks a stock object, so 0x80000004 selects stock 4, the black brush. An index
    // beyond the table gives nullopt, and a deleted slot is empty as well, so both are ignored.
    const std::optional<MetafileObject> object = (index & StockFlag) ? StockObject(index & ~StockFlag)
        : index < FObjects.size()                                    ? FObjects[index]
                                                                     : std::nullopt;
    if (!object)
        return;
    // The object is copied into the state, so deleting its slot afterwards does not change what is
    // drawn with.
    if (const auto* pen = std::get_if<MetafilePen>(&*object))
        FState.Pen = *pen;
    else if (const auto* brush = std::get_if<MetafileBrush>(&*object))
        FState.Brush = *brush;
    else if (const auto* font = std::get_if<MetafileFont>(&*object))
        FState.Font = *font;
}

void MetafileDeviceContext::SelectStockObject(std::uint32_t stock)
{
    SelectObject(stock | 0x80000000);
}

void MetafileDeviceContext::DeleteObject(std::uint32_t index)
{
    if (index < FObjects.size())
        FObjects[index].reset();
}

void MetafileDeviceContext::SaveDC()
{
    // Saves past MaxSavedStates are dropped, and a later RestoreDC counts only the states actually
    // kept.
    if (FSaved.size() < MaxSavedStates)
        FSaved.push_back(FState);
}

void MetafileDeviceContext::RestoreDC(int level)
{
    const long long count = static_cast<long long>(FSaved.size());
    // Positive level n means the n-th saved state (index n-1); negative -n counts n back from the
    // top. With 3 saved states, level -1 restores index 2 and level 1 restores index 0.
    const long long index = level < 0 ? count + level : static_cast<long long>(level) - 1;
    if (level == 0 || index < 0 || index >= count)
        return;
    FState = FSaved[static_cast<std::size_t>(index)];
    // Truncating at the index pops the restored state together with every state above it.
    FSaved.resize(static_cast<std::size_t>(index));
    // The mapping and the clip live in the restored state, so both must be pushed into the
    // transform and onto the canvas again.
    UpdateTransform();
    ApplyClip();
}

// --- Mapping -------------------------------------------------------------------------

void MetafileDeviceContext::SetMapMode(int mode)
{
    // Only MM_TEXT 1 through MM_ANISOTROPIC 8 are accepted; any other mode keeps the current one.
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
    // A zero extent would divide by zero in the isotropic and anisotropic scaling in
    // UpdateTransform.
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
    const double parts[]
        = {transform.m11(), transform.m12(), transform.m21(), transform.m22(), transform.dx(), transform.dy()};
    // A transform with any NaN or infinite entry is ignored whatever the mode, so FToOutput stays
    // finite.
    if (!std::all_of(std::begin(parts), std::end(parts), [](double v) { return std::isfinite(v); }))
        return;
    switch (mode) {
    case 1:
        FState.World.reset();
        break;
    case 2:
        // Qt multiplies row vectors, so transform * World applies the new transform first and the
        // old world transform after it.
        FState.World = transform * FState.World;
        break;
    case 3:
        FState.World = FState.World * transform;
        break;
    case 4:
        FState.World = transform;
        break;
    default:
        // An unknown mode returns before UpdateTransform, leaving the world transform unchanged.
        return;
    }
    UpdateTransform();
}

void MetafileDeviceContext::UpdateTransform()
{
    double sx = 1;
    double sy = 1;
    const int mode = FState.MapMode;
    // Modes 2 to 6 are the metric modes. MM_LOMETRIC at the default 96/25.4 pixels per mm gives sx
    // about 0.378 and sy about -0.378; the negative y scale turns the axis upward.
    if (mode > MapText && mode < MapIsotropic) {
        const double mm = MetricUnitMm[mode - 2];
        sx = FPlacement.DevicePixelsPerMm.width() * mm;
        sy = -FPlacement.DevicePixelsPerMm.height() * mm;
    } else if (mode == MapIsotropic || mode == MapAnisotropic) {
        sx = FState.ViewportExt.width() / FState.WindowExt.width();
        sy = FState.ViewportExt.height() / FState.WindowExt.height();
        if (mode == MapIsotropic) {
            // Isotropic mapping keeps the smaller magnitude for both axes, each with its own sign.
            // For example, sx 2 and sy -0.5 become sx 0.5 and sy -0.5.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    }
    // Maps WindowOrg onto ViewportOrg: logical x goes to ViewportOrg.x + (x - WindowOrg.x) * sx,
    // and y likewise.
    const QTransform toDevice(sx, 0, 0, sy, FState.ViewportOrg.x() - FState.WindowOrg.x() * sx,
        FState.ViewportOrg.y() - FState.WindowOrg.y() * sy);
    const QRectF& frame = FPlacement.Frame;
    const TRect& target = FPlacement.Target;
    // Scales the frame onto the target; a zero-width or zero-height frame keeps scale 1 instead of
    // dividing by zero. A frame 200 units wide drawn onto a target 100 pixels wide gives ox 0.5.
    const double ox = frame.width() != 0 ? target.Width() / frame.width() : 1;
    const double oy = frame.height() != 0 ? target.Height() / frame.height() : 1;
    const QTransform toOutput(ox, 0, 0, oy, target.Left - frame.left() * ox, target.Top - frame.top() * oy);
    // In row-vector order: the world transform first, then the window/viewport mapping, then the
    // frame onto the target.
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

bool MetafileDeviceContext::AxisAligned() const
{
    // True when the combined transform has no rotation or shear, so that an axis-aligned rectangle
    // stays one.
    return FToOutput.m12() == 0 && FToOutput.m21() == 0;
}

TRect MetafileDeviceContext::OutputBox(const QRectF& box) const
{
    const QPoint a = ToOutput(box.topLeft());
    const QPoint b = ToOutput(box.bottomRight());
    // Normalized because flipped axes (metric modes, negative extents) can place the mapped
    // top-left below or to the right of the mapped bottom-right.
    return TRect(a.x(), a.y(), b.x(), b.y()).Normalized();
}

// --- Clipping -------------------------------------------------------------------------------

void MetafileDeviceContext::IntersectClipRect(const QRectF& box)
{
    // The clip is fixed in output pixels here, so later mapping changes do not move it.
    const TRegion r = TRegion::Rect(OutputBox(box));
    FState.Clip = FState.Clip ? FState.Clip->Intersected(r) : r;
    ApplyClip();
}

void MetafileDeviceContext::ExcludeClipRect(const QRectF& box)
{
    // With no clip yet, the excluded box is cut from a region covering the whole coordinate range.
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
    if (!FState.Clip) {
        FCanvas.SelectClipRegion(FCanvasClip ? &*FCanvasClip : nullptr);
        return;
    }
    // The state's clip only narrows the canvas's own clip and never widens it.
    const TRegion clip = FCanvasClip ? FCanvasClip->Intersected(*FState.Clip) : *FState.Clip;
    FCanvas.SelectClipRegion(&clip);
}

// --- Pen, brush and font onto the canvas ------------------------------------------------

void MetafileDeviceContext::ApplyPen()
{
    const MetafilePen& pen = FState.Pen;
    // Only the dash kind in the low four bits is used, and bits above it are dropped. A style that
    // PenStyleFromOrdinal does not know draws solid.
    const std::uint32_t style = pen.Style & PenStyleMask;
    TPen out;
    out.SetStyle(PenStyleFromOrdinal(static_cast<int>(style)).value_or(TPenStyle::Solid));
    // The x scale is taken as the length of the mapped unit x vector, so rotation leaves it
    // unchanged. With m11 0.5 and m12 0, a 4-unit pen draws 2 pixels wide; a width of 0 or less,
    // or a result rounding below 1, stays at 1 pixel.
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
    if (brush.Style == BrushNull)
        out.SetStyle(TBrushStyle::Clear);
    else if (brush.Style == BrushHatched && brush.Hatch <= 5)  // HS_HORIZONTAL ... HS_DIAGCROSS
        out.SetStyle(
            static_cast<TBrushStyle>(static_cast<int>(TBrushStyle::Horizontal) + static_cast<int>(brush.Hatch)));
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
    // Weights from 600 up draw bold: 700 does, 500 does not.
    style.setFlag(TFontStyle::Bold, font.Weight >= 600);
    style.setFlag(TFontStyle::Italic, font.Italic);
    style.setFlag(TFontStyle::Underline, font.Underline);
    style.setFlag(TFontStyle::StrikeOut, font.StrikeOut);
    out.SetStyle(style);
    out.SetEscapement(font.Escapement);
    out.SetColor(FState.TextColor);
    // The font height scales with the mapped y axis, the length of the transform's image of a unit
    // y vector.
    const double scale = std::hypot(FToOutput.m21(), FToOutput.m22());
    double pixels = font.Height == 0 ? DefaultFontPixels : std::abs(font.Height) * scale;
    // Canvas fonts are sized in points at 96 dots per inch.
    const auto setPixels = [&](double px) { out.SetSize(std::clamp(ToPixel(px * 72 / 96), 1, 1536)); };
    setPixels(pixels);
    if (font.Height > 0) {
        // A positive height is the whole cell; the character height is that
        // less the font's internal leading, measured at the same size.
        FCanvas.SetFont(out);
        // The cell height is measured at the provisional size. For example, a 20 px height
        // measuring 25 px tall gives 20 * 20 / 25 = 16 px for the characters.
        const int cell = FCanvas.TextHeight(QStringLiteral("Ag"));
        if (cell > 0)
            setPixels(pixels * pixels / cell);
    }
    FCanvas.SetFont(out);
}

// --- Text and blocks ----------------------------------------------------------------------

void MetafileDeviceContext::TextOut(QPointF at, const QString& text, std::uint32_t options, std::optional<QRectF> rect)
{
    // Text drawn while a path is open is skipped, not added to the path.
    if (FPathOpen)
        return;
    const std::uint32_t align = FState.TextAlign;
    // With TA_UPDATECP the current position is used and `at` is ignored.
    const QPointF reference = (align & AlignUpdateCp) ? FState.CurrentPosition : at;
    std::optional<TCanvasClipScope> clip;
    if (rect) {
        const TRect box = OutputBox(*rect);
        // The opaque rectangle is filled in BkColor before the text, whatever the background mode.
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
    // In transparent mode glyphs are drawn without a cell background; in opaque mode the cells are
    // filled in BkColor.
    cells.SetStyle(FState.OpaqueBackground ? TBrushStyle::Solid : TBrushStyle::Clear);
    FCanvas.SetBrush(cells);
    const int width = FCanvas.TextWidth(text);
    double dx = 0;
    double dy = 0;
    // Alignment offsets are in output pixels: TA_CENTER shifts left by half the width and TA_RIGHT
    // by the whole width. A width of 80 centred gives dx -40.
    if ((align & AlignHorizontal) == AlignCenter)
        dx = -width / 2.0;
    else if ((align & AlignHorizontal) == AlignRight)
        dx = -width;
    // TA_BASELINE raises the text by its ascent so that the baseline sits on the reference point,
    // TA_BOTTOM raises it by the text height, and TA_TOP leaves it unchanged.
    if ((align & AlignVertical) == AlignBaseline)
        dy = -FCanvas.TextAscent();
    else if ((align & AlignVertical) == AlignBottom)
        dy = -FCanvas.TextHeight(text);
    // The offsets run along the baseline and down from it, turned with the text.
    const double angle = FState.Font.Escapement / 10.0 * std::numbers::pi / 180;
    const QPoint p = ToOutput(reference);
    // At escapement 900 (90 degrees), dx -40 moves the point 40 pixels down, since y loses dx
    // times sin 90, rather than 40 pixels to the left.
    FCanvas.TextOut(ToPixel(p.x() + dx * std::cos(angle) + dy * std::sin(angle)),
        ToPixel(p.y() - dx * std::sin(angle) + dy * std::cos(angle)), text);
    if (align & AlignUpdateCp) {
        const double scale = std::hypot(FToOutput.m11(), FToOutput.m12());
        // The advance goes back to logical units through the x scale: 80 px at scale 2 moves the
        // current position 40 units. Centred text leaves the position unchanged.
        const double advance = scale > 0 ? width / scale : 0;
        if ((align & AlignHorizontal) == 0)
            FState.CurrentPosition.rx() += advance;
        else if ((align & AlignHorizontal) == AlignRight)
            FState.CurrentPosition.rx() -= advance;
    }
}

void MetafileDeviceContext::DrawImage(const QRectF& box, const QImage& image, QRect source)
{
    // The source is clipped to the image, and an empty overlap draws nothing.
    source = source.normalized().intersected(image.rect());
    if (FPathOpen || source.isEmpty())
        return;
    const QPoint a = ToOutput(box.topLeft());
    const QPoint b = ToOutput(box.bottomRight());
    QImage part = image.copy(source);
    // When the box maps with its corners swapped on an axis, as with a negative width, the copied
    // part is mirrored on that axis before being stretched into the normalized box.
    if (b.x() < a.x() || b.y() < a.y())
        part = part.mirrored(b.x() < a.x(), b.y() < a.y());
    FCanvas.StretchDrawImage(TRect(a.x(), a.y(), b.x(), b.y()).Normalized(), part);
}

void MetafileDeviceContext::PatBlt(const QRectF& box, std::uint32_t rop)
{
    if (FPathOpen)
        return;
    // PATCOPY fills with the selected brush; BLACKNESS and WHITENESS fill with a plain black or
    // white brush.
    if (rop == RopPatCopy) {
        ApplyBrush();
    } else if (rop == RopBlackness || rop == RopWhiteness) {
        TBrush fill;
        fill.SetColor(rop == RopBlackness ? clBlack : clWhite);
        FCanvas.SetBrush(fill);
    } else {
        return;
    }
    // The brush set here stays on the canvas until the next Apply call or until the destructor
    // restores the original brush.
    FCanvas.FillRect(OutputBox(box));
}
