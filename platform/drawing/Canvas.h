#pragma once

// TCanvas: the drawing surface every page is painted through, over QPainter
// with antialiasing off and Windows pixel conventions:
// - Rectangle and Ellipse cover x1..x2-1, y1..y2-1; the pen outline lies inside
//   that, the brush fills the rest. With a clear pen a filled rectangle shrinks
//   by one pixel to the right and bottom (x1..x2-2); an ellipse does not.
// - LineTo and Polyline leave out the last pixel of the run.
// - Polygons fill by the alternate (odd-even) rule unless told otherwise.
// - The pen mode applies to the outline and to the brush interior alike;
//   Nop draws nothing. FillRect, FrameRect and text always copy.
// - Hatch brushes paint their 8 x 8 pattern, aligned to the device origin,
//   in the brush colour and leave the pixels between the lines untouched.
// - Text cells are filled with the brush colour only when the brush is solid.
// - Styled pens (dash, dot...) wider than 1 are drawn solid. A styled
//   rectangle outline is one run from the top-right corner, counter-clockwise;
//   a polyline's pattern runs on across its vertices.
// - Hatch lines lie on rows y mod 8 = 3 and columns x mod 8 = 4.
//
// The owner hands the canvas a device (a QImage or any QPaintDevice). A painter
// is opened by the first drawing call and stays open until Release(): call it
// before the device is resized or deleted, and at the end of a paint event.
// Pen, brush, font and clip belong to the canvas and survive Release().

#include "platform/drawing/Forward.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/drawing/Rect.h"
#include "platform/drawing/Region.h"

#include <QFlags>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <span>

class QPaintDevice;
class QPainter;

// Flags of DrawText; left alignment and top placement when no flag says otherwise.
enum class TTextFlag {
    WordBreak = 0x1,  // wrap at spaces to the rectangle's width
    SingleLine = 0x2,  // line breaks are not honoured
    Right = 0x4,
    Center = 0x8,
    VCenter = 0x10,  // only with SingleLine
    Bottom = 0x20,  // only with SingleLine
    NoClip = 0x40,  // otherwise the text is clipped to the rectangle
    CalcRect = 0x80,  // measure only: the rectangle's Bottom (and Right for one line) is set, nothing drawn
    ExpandTabs = 0x100,  // tab stops every 8 average character widths
};
Q_DECLARE_FLAGS(TTextFlags, TTextFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTextFlags)

class TCanvas {
public:
    TCanvas();  // no device: drawing calls do nothing, Pixel answers -1
    explicit TCanvas(QImage* image);
    explicit TCanvas(QPaintDevice* device);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Rebinds the canvas (the painter is released first); nullptr detaches it.
    void SetDevice(QImage* image);
    void SetDevice(QPaintDevice* device);
    [[nodiscard]] QPaintDevice* Device() const { return FDevice; }
    // The image drawn on, or nullptr when the device is not a QImage.
    [[nodiscard]] QImage* Image() const { return FImage; }
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;

    // Ends the open painter, if any; the next drawing call opens a new one.
    void Release();
    // The open painter (opened if needed), with the canvas clip and antialiasing
    // off, for code that draws with Qt directly. Valid until Release().
    [[nodiscard]] QPainter& Painter();

    [[nodiscard]] TPen& Pen() { return FPen; }
    [[nodiscard]] const TPen& Pen() const { return FPen; }
    void SetPen(const TPen& pen) { FPen = pen; }
    [[nodiscard]] TBrush& Brush() { return FBrush; }
    [[nodiscard]] const TBrush& Brush() const { return FBrush; }
    void SetBrush(const TBrush& brush) { FBrush = brush; }
    [[nodiscard]] TFont& Font() { return FFont; }
    [[nodiscard]] const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font) { FFont = font; }

    // Serialise use of a canvas shared with other threads (recursive).
    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }

    // --- Lines and shapes (pen and brush, pen mode) ---------------------------
    [[nodiscard]] QPoint PenPos() const { return FPenPos; }
    void MoveTo(int x, int y) { FPenPos = QPoint(x, y); }
    // Line from the pen position to (x, y), that last pixel left out; the pen
    // position becomes (x, y).
    void LineTo(int x, int y);
    // Connected lines; the final point's pixel is left out.
    void Polyline(std::span<const QPoint> points);
    // Closed polygon, outlined with the pen and filled with the brush.
    void Polygon(std::span<const QPoint> points, TFillMode mode = TFillMode::Alternate);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // Ellipse inscribed in x1..x2-1, y1..y2-1.
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }

    // --- Brush-only fills (always copy mode) ----------------------------------
    // Fills Left..Right-1, Top..Bottom-1 with the brush; a clear brush draws nothing.
    void FillRect(const TRect& r);
    // One-pixel frame just inside r in the brush colour.
    void FrameRect(const TRect& r);
    void FillRegion(const TRegion& region);

    // --- Pixels ----------------------------------------------------------------
    // The colour at (x, y); -1 outside the image, outside the clip, or when the
    // device is not an image.
    [[nodiscard]] TColor Pixel(int x, int y) const;
    // Sets one pixel (ignored outside the image or the clip).
    void SetPixel(int x, int y, TColor color);

    // --- Text (font colour; cells filled only for a solid brush) ---------------
    // Text with the top-left of its cell at (x, y), turned by the font's escapement
    // about that point; the pen position moves to the end of the text.
    void TextOut(int x, int y, const QString& text);
    // As TextOut, clipped to r.
    void TextRect(const TRect& r, int x, int y, const QString& text);
    [[nodiscard]] QSize TextExtent(const QString& text);
    [[nodiscard]] int TextWidth(const QString& text) { return TextExtent(text).width(); }
    [[nodiscard]] int TextHeight(const QString& text) { return TextExtent(text).height(); }
    // Pixels from the top of a text cell to the baseline, for the current font.
    [[nodiscard]] int TextAscent();
    // Formatted text in r; "&" is shown as it is. Answers the height of the text
    // drawn (0 for empty text). With CalcRect, r is adjusted and nothing drawn.
    int DrawText(TRect& r, const QString& text, TTextFlags flags);

    // --- Clipping ----------------------------------------------------------------
    // Selects a copy of the region as the clip; nullptr removes all clipping.
    void SelectClipRegion(const TRegion* region);
    // Narrows the clip (the whole device when there was none).
    void IntersectClipRegion(const TRegion& region);
    void IntersectClipRect(const TRect& r) { IntersectClipRegion(TRegion::Rect(r)); }
    // The selected clip region; nullopt when the canvas is not clipped.
    [[nodiscard]] std::optional<TRegion> ClipRegion() const { return FClip; }
    // Bounds of the clip, or of the whole device when not clipped.
    [[nodiscard]] TRect ClipRect() const;

    // --- Block copies (clip applies; pen and brush do not) ---------------------
    // Copies src of the source canvas's image into dest, stretched when the sizes
    // differ. The source may be this canvas. Nothing happens when the source
    // has no image.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& src);
    // The graphic at its own size with its top-left corner at (x, y); a
    // transparent bitmap leaves out its transparent colour.
    void Draw(int x, int y, const TGraphic& graphic);
    // The graphic stretched to r (nearest pixel).
    void StretchDraw(const TRect& r, const TGraphic& graphic);
    // Images as they are (alpha blended when they have an alpha channel).
    void DrawImage(int x, int y, const QImage& image);
    void StretchDrawImage(const TRect& r, const QImage& image);
    // The bitmap stretched to r, pixels of transparentColor left out.
    void StretchDrawTransparent(const TRect& r, const TBitmap& bitmap, TColor transparentColor);

private:
    void EnsurePainter();

    QPaintDevice* FDevice = nullptr;
    QImage* FImage = nullptr;
    std::unique_ptr<QPainter> FPainter;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    std::optional<TRegion> FClip;
    QPoint FPenPos;
    std::recursive_mutex FLock;
};

// Narrows a canvas's clip to a region for a scope (the region alone when the
// canvas was not clipped), then selects the clip that was there before.
class TCanvasClipScope {
public:
    TCanvasClipScope(TCanvas& canvas, const TRegion& region) : FCanvas(canvas), FPrevious(canvas.ClipRegion())
    {
        const TRegion clip = FPrevious ? region.Intersected(*FPrevious) : region;
        FCanvas.SelectClipRegion(&clip);
    }
    ~TCanvasClipScope() { FCanvas.SelectClipRegion(FPrevious ? &*FPrevious : nullptr); }
    TCanvasClipScope(const TCanvasClipScope&) = delete;
    TCanvasClipScope& operator=(const TCanvasClipScope&) = delete;

private:
    TCanvas& FCanvas;
    const std::optional<TRegion> FPrevious;
};

// Locks a canvas for a scope.
class TCanvasLock {
public:
    explicit TCanvasLock(TCanvas& canvas) : FCanvas(canvas) { FCanvas.Lock(); }
    ~TCanvasLock() { FCanvas.Unlock(); }
    TCanvasLock(const TCanvasLock&) = delete;
    TCanvasLock& operator=(const TCanvasLock&) = delete;

private:
    TCanvas& FCanvas;
};
