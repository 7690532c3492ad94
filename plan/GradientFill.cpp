#include "plan/PlanUtils.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/Region.h"

#include <algorithm>
#include <cstdlib>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero; c is never 0 here.
int MulDiv(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    return static_cast<int>((product < 0) != (divisor < 0) ? -magnitude : magnitude);
}

// Restores the canvas pen however the fill ends.
class PenRestorer {
public:
    explicit PenRestorer(TCanvas& canvas) : FCanvas(canvas), FPen(canvas.Pen()) { }
    ~PenRestorer() { FCanvas.SetPen(FPen); }
    PenRestorer(const PenRestorer&) = delete;
    PenRestorer& operator=(const PenRestorer&) = delete;

private:
    TCanvas& FCanvas;
    TPen FPen;
};

TRect IntersectRects(const TRect& a, const TRect& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

void FillSolid(TCanvas& canvas, const TRect& r, TColor color)
{
    TBrush& brush = canvas.Brush();
    brush.SetBitmap(nullptr);  // a pattern bitmap would take precedence over the colour
    brush.SetStyle(TBrushStyle::Solid);
    brush.SetColor(color);
    canvas.FillRect(r);
}

}  // namespace

void DrawSelectionHandles(TCanvas& canvas, TColor color, QPoint topLeft, QPoint bottomRight)
{
    TPen& pen = canvas.Pen();
    pen.SetColor(color);
    pen.SetWidth(1);
    pen.SetMode(TPenMode::Copy);
    // A clear pen would leave 3 x 3 squares: handles are always the full 4 x 4.
    pen.SetStyle(TPenStyle::Solid);
    TBrush& brush = canvas.Brush();
    brush.SetBitmap(nullptr);
    brush.SetColor(color);
    brush.SetStyle(TBrushStyle::Solid);
    const QPoint corners[]
        = {topLeft, QPoint(bottomRight.x(), topLeft.y()), bottomRight, QPoint(topLeft.x(), bottomRight.y())};
    for (const QPoint& p : corners)
        canvas.Rectangle(p.x() - HandleSize, p.y() - HandleSize, p.x() + HandleSize, p.y() + HandleSize);
}

// Bands run along the height (directions 0 and 1) or the width (2 and 3). Band i
// has Base + MulDiv(i, Delta, Colors - 1) per channel, mod 256, where the run
// goes from StartColor to EndColor (directions 0, 2) or from EndColor to
// StartColor (1, 3); band 0 is always at the top or left. When the extent is
// not a multiple of the band count, the strip left over at the bottom or right
// takes the colour at the end of the run.
void GradientFill(
    TCanvas& canvas, const TRect& r, TColor startColor, TColor endColor, std::uint8_t direction, std::uint8_t colors)
{
    if (r.IsEmpty())
        return;
    const PenRestorer penRestorer(canvas);

    if (colors < 2) {
        FillSolid(canvas, r, ColorToRGB(startColor));
        return;
    }

    const TColor start = ColorToRGB(startColor);
    const TColor end = ColorToRGB(endColor);
    const bool reversed = direction == 1 || direction == 3;
    const bool horizontal = direction == 2 || direction == 3;
    const TColor base = reversed ? end : start;
    const TColor last = reversed ? start : end;
    const int deltaR = GetRValue(last) - GetRValue(base);
    const int deltaG = GetGValue(last) - GetGValue(base);
    const int deltaB = GetBValue(last) - GetBValue(base);

    const int extent = horizontal ? r.Width() : r.Height();
    const int count = std::max(2, std::min<int>(colors, extent));
    const int band = extent / count;

    TPen& pen = canvas.Pen();
    pen.SetStyle(TPenStyle::Solid);
    pen.SetMode(TPenMode::Copy);

    // Strips outside the clip (a band of the page, a repaint elsewhere) are
    // passed over, but the last still leaves its brush for what follows.
    const TRect visible = canvas.ClipRect();
    if (band > 0) {
        for (int i = 0; i < count; ++i) {
            TRect strip = r;
            if (horizontal) {
                strip.Left = r.Left + i * band;
                strip.Right = strip.Left + band;
            } else {
                strip.Top = r.Top + i * band;
                strip.Bottom = strip.Top + band;
            }
            if (IntersectRects(strip, visible).IsEmpty() && i < count - 1)
                continue;
            const TColor color = RGBToColor(GetRValue(base) + MulDiv(i, deltaR, count - 1),
                GetGValue(base) + MulDiv(i, deltaG, count - 1), GetBValue(base) + MulDiv(i, deltaB, count - 1));
            FillSolid(canvas, strip, color);
        }
    }

    const int remainder = extent % count;
    if (remainder > 0) {
        TRect strip = r;
        if (horizontal)
            strip.Left = r.Right - remainder;
        else
            strip.Top = r.Bottom - remainder;
        FillSolid(canvas, strip, last);
    }
}

void GradientFillRegion(TCanvas& canvas, const TRect& r, const TRegion& region, TColor startColor, TColor endColor,
    std::uint8_t direction, std::uint8_t colors)
{
    // The bands are filled on a bitmap of the part that can show and copied
    // through the region once: filled band by band under a region of many
    // rectangles (a polygon of many points), every band would walk all of them.
    const TRect canvasRect(0, 0, canvas.Width(), canvas.Height());
    const TRect shown = IntersectRects(IntersectRects(r, region.BoundingRect()), canvasRect);
    if (shown.IsEmpty())
        return;
    TBitmap bands(shown.Width(), shown.Height());
    GradientFill(bands.Canvas(), r.Translated(-shown.Left, -shown.Top), startColor, endColor, direction, colors);
    // Within the clip already there (a parent clipping its children), which
    // comes back afterwards.
    const TCanvasClipScope clip(canvas, region);
    canvas.CopyRect(shown, bands.Canvas(), TRect(0, 0, shown.Width(), shown.Height()));
}
