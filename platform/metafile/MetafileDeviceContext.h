#pragma once

// Internal to the metafile player: the playback state both formats share (the
// device context a metafile records its calls against) and the drawing calls
// the record handlers make, in the metafile's logical coordinates.
//
// Coordinates go logical -> world transform -> window/viewport mapping ->
// device units of the metafile, and the picture's frame (in device units) is
// then scaled onto the target rectangle of the canvas. All of that is one
// transform, rebuilt whenever a part of it changes.

#include "platform/drawing/GraphicsObjects.h"
#include "platform/drawing/Rect.h"
#include "platform/drawing/Region.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// A pen as recorded: a PS_ style (dash kind in the low bits) and a width in
// logical units (0: one pixel whatever the scale).
struct MetafilePen {
    std::uint32_t Style = 0;
    double Width = 0;
    TColor Color = clBlack;
};

// A brush as recorded: a BS_ style and, for hatched brushes, an HS_ hatch;
// a pattern brush carries its bitmap instead.
struct MetafileBrush {
    std::uint32_t Style = 0;
    TColor Color = clWhite;
    std::uint32_t Hatch = 0;
    std::shared_ptr<const TBitmap> Pattern;
};

// A font as recorded; Height in logical units, negative for the character
// height, positive for the cell height, 0 for a default size.
struct MetafileFont {
    double Height = 0;
    int Escapement = 0;  // tenths of a degree
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString Face;
};

// Palettes, regions and pattern brushes take a slot in the object table;
// selecting one changes nothing we draw with.
struct MetafileOtherObject { };

using MetafileObject = std::variant<MetafileOtherObject, MetafilePen, MetafileBrush, MetafileFont>;

// What SaveDC keeps.
struct MetafileDcState {
    int MapMode = 1;  // MM_TEXT
    QPointF WindowOrg;
    QSizeF WindowExt{1, 1};
    QPointF ViewportOrg;
    QSizeF ViewportExt{1, 1};
    QTransform World;
    MetafilePen Pen;
    MetafileBrush Brush;
    MetafileFont Font;
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    bool OpaqueBackground = true;
    std::uint32_t TextAlign = 0;
    TFillMode FillMode = TFillMode::Alternate;
    TPenMode Rop2 = TPenMode::Copy;
    QPointF CurrentPosition;
    // In output pixels, fixed when set, as GDI keeps clipping in device units;
    // nullopt: only the canvas's own clip.
    std::optional<TRegion> Clip;
};

// Where a picture lands: its frame in the metafile's device units, the
// rectangle of the canvas it is scaled onto, the device resolution the
// metric mapping modes use, and how many objects the table may hold.
struct MetafilePlacement {
    QRectF Frame;
    TRect Target;
    QSizeF DevicePixelsPerMm{96 / 25.4, 96 / 25.4};
    std::size_t ObjectSlots = 0;
};

// A COLORREF as records carry it (0x00BBGGRR); palette flags in the high byte are dropped.
[[nodiscard]] constexpr TColor ColorFromColorRef(std::uint32_t colorRef)
{
    return static_cast<TColor>(colorRef & 0xFFFFFF);
}

class MetafileDeviceContext {
public:
    // The canvas's clip, pen, brush, font and pen position are given back at the end.
    MetafileDeviceContext(TCanvas& canvas, const MetafilePlacement& placement, const MetafileDcState& initial);
    ~MetafileDeviceContext();
    MetafileDeviceContext(const MetafileDeviceContext&) = delete;
    MetafileDeviceContext& operator=(const MetafileDeviceContext&) = delete;

    // Plain settings (colours, modes, alignment) are set here directly; the
    // mapping and the clip only through the calls below.
    [[nodiscard]] MetafileDcState& State() { return FState; }

    // Modes as records number them; values out of range are ignored.
    void SetBkMode(std::uint32_t mode);  // TRANSPARENT 1, OPAQUE 2
    void SetPolyFillMode(std::uint32_t mode);  // ALTERNATE 1, WINDING 2
    void SetRop2(std::uint32_t rop);  // R2_BLACK 1 ... R2_WHITE 16

    // --- Objects: indices outside the table are ignored ----------------------
    // Into the lowest free slot, as WMF numbers its objects.
    void AddObject(MetafileObject object);
    // Into an explicit slot, as EMF numbers its objects.
    void PutObject(std::uint32_t index, MetafileObject object);
    void SelectObject(std::uint32_t index);
    // A stock object by its number (WHITE_BRUSH 0 ... DC_PEN 19).
    void SelectStockObject(std::uint32_t stock);
    void DeleteObject(std::uint32_t index);
    void SaveDC();
    // A positive level restores that saved level, a negative one counts back.
    void RestoreDC(int level);

    // --- Mapping -----------------------------------------------------------------
    void SetMapMode(int mode);
    void SetWindowOrg(QPointF origin);
    void SetWindowExt(QSizeF extent);  // zero extents are refused, as GDI does
    void SetViewportOrg(QPointF origin);
    void SetViewportExt(QSizeF extent);
    // MWT_IDENTITY 1, MWT_LEFTMULTIPLY 2, MWT_RIGHTMULTIPLY 3, MWT_SET 4.
    void ModifyWorldTransform(const QTransform& transform, std::uint32_t mode);

    // --- Clipping ------------------------------------------------------------------------
    void IntersectClipRect(const QRectF& box);
    void ExcludeClipRect(const QRectF& box);
    void ResetClip();

    // --- Drawing, in logical coordinates --------------------------------------------
    void MoveTo(QPointF p);
    void LineTo(QPointF p);
    void Polyline(std::span<const QPointF> points);
    // From the current position through the points; it ends on the last.
    void PolylineTo(std::span<const QPointF> points);
    // A start point and three points per cubic segment.
    void PolyBezier(std::span<const QPointF> points);
    void PolyBezierTo(std::span<const QPointF> points);
    void Polygon(std::span<const QPointF> points);
    // Rings filled as one shape in the polygon fill mode, each outlined.
    void PolyPolygon(const std::vector<std::vector<QPointF>>& rings);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Ellipse(const QRectF& box);
    enum class ArcKind { Arc, Chord, Pie };
    // The part of the ellipse in `box` counter-clockwise from the radial
    // through `start` to the radial through `end`.
    void ArcShape(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    // ETO_OPAQUE and ETO_CLIPPED apply to `rect` when it is given.
    void TextOut(QPointF at, const QString& text, std::uint32_t options, std::optional<QRectF> rect);
    // `source` (pixels of `image`, top-down) stretched onto `box`; negative
    // extents mirror, as StretchBlt does.
    void DrawImage(const QRectF& box, const QImage& image, QRect source);
    // PATCOPY, BLACKNESS and WHITENESS onto `box`; other raster operations are skipped.
    void PatBlt(const QRectF& box, std::uint32_t rop);

    // --- Paths: between BeginPath and EndPath drawing calls only collect figures.
    void BeginPath();
    void EndPath() { FPathOpen = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath(bool stroke);
    void StrokePath();

private:
    struct Figure {
        std::vector<QPoint> Points;  // output pixels
        bool Closed = false;
    };

    enum class PathJoin { NewFigure, ContinueFigure };
    // Adds a figure (or continues the last), unless the path is full.
    void AddToPath(std::vector<QPoint> points, bool closed, PathJoin join = PathJoin::NewFigure);
    void ClearPath();
    void UpdateTransform();
    // Selects the canvas's own clip narrowed by the state's.
    void ApplyClip();
    [[nodiscard]] QPoint ToOutput(QPointF p) const;
    [[nodiscard]] std::vector<QPoint> ToOutput(std::span<const QPointF> points) const;
    [[nodiscard]] bool AxisAligned() const;
    [[nodiscard]] TRect OutputBox(const QRectF& box) const;
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    // Line runs and closed shapes in output pixels, or into the open path.
    void DrawRun(std::vector<QPoint> points);
    void DrawClosed(std::vector<QPoint> points);
    void DrawRings(const std::vector<std::vector<QPoint>>& rings);
    [[nodiscard]] std::vector<QPoint> EllipsePoints(const QRectF& box) const;
    // How many corners a polygon standing for the whole ellipse in `box` gets.
    [[nodiscard]] int CurveCorners(const QRectF& box) const;

    TCanvas& FCanvas;
    MetafilePlacement FPlacement;
    MetafileDcState FState;
    QTransform FToOutput;
    std::vector<std::optional<MetafileObject>> FObjects;
    std::vector<MetafileDcState> FSaved;
    bool FPathOpen = false;
    std::vector<Figure> FPath;
    std::size_t FPathPoints = 0;
    // What the canvas had before playback.
    std::optional<TRegion> FCanvasClip;
    TPen FCanvasPen;
    TBrush FCanvasBrush;
    TFont FCanvasFont;
    QPoint FCanvasPenPos;
};
