// Pixel conventions of TCanvas on small bitmaps.

#include "platform/drawing/Canvas.h"
#include "platform/drawing/Bitmap.h"

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QRect>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Each test starts with a 12x12 bitmap cleared to white. At reads pixels through the canvas, and
// Dump turns the picture into rows of '.' for white, '#' for black and 'o' for any other colour.
class CanvasPixels : public ::testing::Test {
protected:
    static constexpr int Size = 12;
    void SetUp() override { Clear(clWhite); }
    // Fills the whole bitmap with a solid brush of the given colour, then restores the previous
    // brush. A test's brush settings therefore survive a Clear in the middle of the test.
    void Clear(TColor colour)
    {
        TBrush brush;
        brush.SetColor(colour);
        const TBrush saved = canvas().Brush();
        canvas().SetBrush(brush);
        canvas().FillRect(TRect(0, 0, Size, Size));
        canvas().SetBrush(saved);
    }
    TCanvas& canvas() { return bitmap.Canvas(); }
    TColor At(int x, int y) { return canvas().Pixel(x, y); }
    // The picture as rows of characters, for readable failure messages.
    std::string Dump()
    {
        std::string out;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x)
                out += At(x, y) == clWhite ? '.' : At(x, y) == clBlack ? '#' : 'o';
            out += '\n';
        }
        return out;
    }
    // Bounds of the pixels that are not `background`.
    TRect InkBounds(TColor background)
    {
        // Starts as an inverted rectangle, so the first ink pixel sets all four edges. If there is
        // no ink, it stays (Size, Size, -1, -1), which the tests use to mean that nothing was
        // drawn. Right and Bottom are exclusive, hence x + 1 and y + 1.
        TRect r(Size, Size, -1, -1);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (At(x, y) != background)
                    r = TRect(
                        std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
        return r;
    }
    TBitmap bitmap{Size, Size};
};

// Rectangle(2, 3, 7, 9) inks columns 2 to 6 and rows 3 to 8. The default black pen draws the
// outline, and the red brush shows only inside it.
TEST_F(CanvasPixels, RectangleExcludesRightAndBottomEdge)
{
    canvas().Brush().SetColor(clRed);
    canvas().Rectangle(2, 3, 7, 9);
    EXPECT_EQ(InkBounds(clWhite), TRect(2, 3, 7, 9)) << Dump();
    EXPECT_EQ(At(2, 3), clBlack);
    EXPECT_EQ(At(6, 8), clBlack);
    EXPECT_EQ(At(3, 4), clRed);
    EXPECT_EQ(At(5, 7), clRed);
}

// With a clear pen, the filled rectangle loses its last column and row: 2..5 by 3..7, which is
// TRect(2, 3, 6, 8). The ellipse still reaches its full 0..10 bounds.
TEST_F(CanvasPixels, ClearPenShrinksFilledRectangleButNotEllipse)
{
    canvas().Pen().SetStyle(TPenStyle::Clear);
    canvas().Brush().SetColor(clRed);
    canvas().Rectangle(2, 3, 7, 9);
    EXPECT_EQ(InkBounds(clWhite), TRect(2, 3, 6, 8)) << Dump();
    Clear(clWhite);
    canvas().Ellipse(0, 0, 10, 10);
    EXPECT_EQ(InkBounds(clWhite), TRect(0, 0, 10, 10)) << Dump();
}

// The ellipse is 10 wide and 8 high, so its outline touches the top edge at the middle column 6,
// while the corner (1, 2) lies outside the curve.
TEST_F(CanvasPixels, EllipseStaysInsideItsExclusiveBounds)
{
    canvas().Brush().SetColor(clRed);
    canvas().Ellipse(1, 2, 11, 10);
    EXPECT_EQ(InkBounds(clWhite), TRect(1, 2, 11, 10)) << Dump();
    EXPECT_EQ(At(6, 2), clBlack);  // top of the outline
    EXPECT_EQ(At(6, 6), clRed);  // centre
    EXPECT_EQ(At(1, 2), clWhite);  // corners stay out
}

TEST_F(CanvasPixels, LinesLeaveOutTheirEndPixel)
{
    struct Segment {
        QPoint from, to;
    };
    // The four segments are horizontal, vertical, reversed diagonal and slanted. For each one, the
    // start pixel is inked, the end pixel is not, and the pen position moves to the end point.
    for (const Segment s :
        {Segment{{1, 1}, {8, 1}}, Segment{{1, 1}, {1, 8}}, Segment{{8, 8}, {1, 1}}, Segment{{2, 9}, {9, 5}}}) {
        Clear(clWhite);
        canvas().MoveTo(s.from.x(), s.from.y());
        canvas().LineTo(s.to.x(), s.to.y());
        EXPECT_EQ(At(s.from.x(), s.from.y()), clBlack) << Dump();
        EXPECT_EQ(At(s.to.x(), s.to.y()), clWhite) << Dump();
        EXPECT_EQ(canvas().PenPos(), s.to);
    }
}

// A dashed pen of width 3 must leave no gap along the row. Only columns 1 to 10 are checked, so
// the end columns are left out of the test. After that, a width-1 dotted line has a gap at x = 4.
// Finally, a clear pen with a clear brush leaves InkBounds at its inverted start value.
TEST_F(CanvasPixels, PenStylesWiderThanOneAreSolidAndClearDrawsNoOutline)
{
    canvas().Pen().SetStyle(TPenStyle::Dash);
    canvas().Pen().SetWidth(3);
    canvas().MoveTo(0, 5);
    canvas().LineTo(Size, 5);
    for (int x = 1; x < Size - 1; ++x)
        EXPECT_EQ(At(x, 5), clBlack) << "gap at " << x << "\n" << Dump();

    Clear(clWhite);
    canvas().Pen().SetWidth(1);  // width 1: the dash pattern has gaps
    canvas().MoveTo(0, 5);
    canvas().LineTo(Size, 5);
    canvas().MoveTo(0, 6);
    canvas().Pen().SetStyle(TPenStyle::Dot);
    canvas().LineTo(Size, 6);
    EXPECT_EQ(At(0, 6), clBlack);
    EXPECT_EQ(At(4, 6), clWhite) << Dump();

    Clear(clWhite);
    canvas().Pen().SetStyle(TPenStyle::Clear);
    canvas().Brush().SetStyle(TBrushStyle::Clear);
    canvas().Rectangle(1, 1, 9, 9);
    canvas().LineTo(9, 9);
    EXPECT_EQ(InkBounds(clWhite), TRect(Size, Size, -1, -1)) << Dump();
}

// A width-3 InsideFrame pen inks columns 1 to 3 inside Rectangle(1, 1, 11, 11), and the brush
// starts at 4. A solid width-3 pen on Rectangle(2, 2, 10, 10) spreads one pixel outward, to the
// same bounds 1..11.
TEST_F(CanvasPixels, InsideFramePenStaysInsideTheRectangle)
{
    canvas().Pen().SetWidth(3);
    canvas().Pen().SetStyle(TPenStyle::InsideFrame);
    canvas().Brush().SetColor(clRed);
    canvas().Rectangle(1, 1, 11, 11);
    EXPECT_EQ(InkBounds(clWhite), TRect(1, 1, 11, 11)) << Dump();
    EXPECT_EQ(At(3, 3), clBlack);
    EXPECT_EQ(At(4, 4), clRed);
    canvas().Pen().SetStyle(TPenStyle::Solid);  // centred: grows outward
    Clear(clWhite);
    canvas().Rectangle(2, 2, 10, 10);
    EXPECT_EQ(InkBounds(clWhite), TRect(1, 1, 11, 11)) << Dump();
}

// onPattern tells which device pixels the hatch colours red. All other pixels must keep the blue
// background.
struct HatchCase {
    TBrushStyle style;
    std::function<bool(int, int)> onPattern;  // device x, y
};

// On a bitmap, and on a paint device that is not an image (as a widget is
// during its paint event): both show the same pattern.
class Hatches : public ::testing::TestWithParam<std::tuple<HatchCase, bool>> { };

// The hatch is drawn over a blue fill. Between its lines the background must stay blue, on both
// the bitmap and the pixmap, and at least one pixel must turn red.
TEST_P(Hatches, PaintPatternAndLeaveBackgroundUntouched)
{
    const auto& [hatch, onPixmap] = GetParam();
    constexpr int Side = 12;
    TBitmap bitmap(Side, Side);
    // The pixmap and its canvas are only used when onPixmap is set. Otherwise the bitmap's own
    // canvas draws.
    QPixmap pixmap;
    TCanvas pixmapCanvas;
    if (onPixmap) {
        pixmap = QPixmap(Side, Side);
        pixmapCanvas.SetDevice(&pixmap);
    }
    TCanvas& canvas = onPixmap ? pixmapCanvas : bitmap.Canvas();
    canvas.Brush().SetColor(clBlue);
    canvas.FillRect(TRect(0, 0, Side, Side));
    canvas.Pen().SetStyle(TPenStyle::Clear);
    canvas.Brush().SetStyle(hatch.style);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(TRect(0, 0, Side, Side));
    canvas.Release();
    const QImage image = onPixmap ? pixmap.toImage() : bitmap.Image();
    int drawn = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const TColor expected = hatch.onPattern(x, y) ? clRed : clBlue;
            ASSERT_EQ(FromQRgb(image.pixel(x, y)), expected) << x << "," << y << (onPixmap ? " on a pixmap" : "");
            drawn += expected == clRed;
        }
    EXPECT_GT(drawn, 0);
}

// Each pattern repeats every 8 pixels. Horizontal uses rows with y mod 8 == 3, and Vertical uses
// columns with x mod 8 == 4. FDiagonal uses pixels where x - y is a multiple of 8, and BDiagonal
// uses pixels where x + y mod 8 == 7. For example, (3, 4) is on Up because 7 & 7 == 7.
const auto Row3 = [](int, int y) { return (y & 7) == 3; };
const auto Col4 = [](int x, int) { return (x & 7) == 4; };
const auto Down = [](int x, int y) { return ((x - y) & 7) == 0; };
const auto Up = [](int x, int y) { return ((x + y) & 7) == 7; };

// Combine pairs each of the six hatches with both devices, which gives twelve cases.
INSTANTIATE_TEST_SUITE_P(AllHatches, Hatches,
    ::testing::Combine(
        ::testing::Values(HatchCase{TBrushStyle::Horizontal, Row3}, HatchCase{TBrushStyle::Vertical, Col4},
            HatchCase{TBrushStyle::FDiagonal, Down}, HatchCase{TBrushStyle::BDiagonal, Up},
            HatchCase{TBrushStyle::Cross, [](int x, int y) { return Row3(x, y) || Col4(x, y); }},
            HatchCase{TBrushStyle::DiagCross, [](int x, int y) { return Down(x, y) || Up(x, y); }}),
        ::testing::Bool()));

// The rectangle runs to Size + 1 because a clear pen drops the last column and row, so the fill
// still covers all 12x12 pixels. Only pattern rows (y mod 8 == 3) get the NotCopy mode, which
// inverts red to ~clRed & 0xFFFFFF. Row 6 stays blue.
TEST_F(CanvasPixels, HatchedInteriorUsesThePenModeOnlyOnPatternPixels)
{
    Clear(clBlue);
    canvas().Pen().SetStyle(TPenStyle::Clear);
    canvas().Pen().SetMode(TPenMode::NotCopy);
    canvas().Brush().SetStyle(TBrushStyle::Horizontal);
    canvas().Brush().SetColor(clRed);
    canvas().Rectangle(0, 0, Size + 1, Size + 1);
    EXPECT_EQ(At(3, 3), ~clRed & 0xFFFFFF);
    EXPECT_EQ(At(3, 6), clBlue);
}

TEST_F(CanvasPixels, BitmapBrushTilesFromTheDeviceOrigin)
{
    // The 2x2 pattern starts white and is red on its diagonal. Tiling from the device origin makes
    // (4, 6) take pattern pixel (0, 0), which is red.
    auto pattern = std::make_shared<TBitmap>(2, 2);
    pattern->Canvas().SetPixel(0, 0, clRed);
    pattern->Canvas().SetPixel(1, 1, clRed);
    canvas().Brush().SetBitmap(pattern);
    canvas().Brush().SetStyle(TBrushStyle::Clear);  // the bitmap wins over the style
    canvas().FillRect(TRect(3, 3, 7, 7));
    // Device pixel (x, y) takes pattern pixel (x mod 2, y mod 2): red where x and y match in parity.
    EXPECT_EQ(At(3, 3), clRed);
    EXPECT_EQ(At(4, 6), clRed);
    EXPECT_EQ(At(3, 4), clWhite);
    EXPECT_EQ(At(6, 5), clWhite);
    EXPECT_EQ(At(7, 7), clWhite);  // outside the rectangle
}

struct TextCellCase {
    TBrushStyle style;
    bool cellsFilled;
};

// Combines the white 12x12 fixture with a brush style parameter.
class TextCells : public CanvasPixels, public ::testing::WithParamInterface<TextCellCase> { };

// TextOut at (1, 1) places the text cell's top-left corner there. The cell is yellow only with a
// solid brush. DrawText with no flags starts its cell at the rectangle's corner, and the far
// corner of the rectangle must stay white.
TEST_P(TextCells, FilledWithBrushColourOnlyForSolidBrush)
{
    canvas().Font().SetName("Arial");
    canvas().Font().SetSize(6);
    canvas().Font().SetColor(clBlack);
    canvas().Brush().SetColor(clYellow);
    canvas().Brush().SetStyle(GetParam().style);
    canvas().TextOut(1, 1, "i");
    canvas().Release();
    EXPECT_EQ(At(1, 1) == clYellow, GetParam().cellsFilled) << Dump();

    Clear(clWhite);
    TRect r(0, 0, Size, Size);
    canvas().DrawText(r, "i", {});
    canvas().Release();
    EXPECT_EQ(At(0, 0) == clYellow, GetParam().cellsFilled) << Dump();
    EXPECT_EQ(At(Size - 1, Size - 1), clWhite);  // only the text cell, not the rectangle
}

INSTANTIATE_TEST_SUITE_P(BrushStyles, TextCells,
    ::testing::Values(TextCellCase{TBrushStyle::Solid, true}, TextCellCase{TBrushStyle::Clear, false},
        TextCellCase{TBrushStyle::Cross, false}));

// The clip region 2..5 by 2..5 is intersected with columns from 3, which leaves 3..5 by 2..5 as
// the only red area. SetPixel at (0, 0) lies outside the clip and leaves no ink. Removing the
// region restores the full bitmap as ClipRect.
TEST_F(CanvasPixels, ClipRegionLimitsDrawingUntilRemoved)
{
    const TRegion clip = TRegion::Rect(2, 2, 5, 5);
    canvas().SelectClipRegion(&clip);
    ASSERT_TRUE(canvas().ClipRegion().has_value());
    EXPECT_EQ(*canvas().ClipRegion(), clip);
    canvas().IntersectClipRect(TRect(3, 0, 12, 12));
    canvas().Brush().SetColor(clRed);
    canvas().FillRect(TRect(0, 0, Size, Size));
    canvas().SetPixel(0, 0, clGreen);
    canvas().SelectClipRegion(nullptr);
    EXPECT_FALSE(canvas().ClipRegion().has_value());
    EXPECT_EQ(InkBounds(clWhite), TRect(3, 2, 5, 5)) << Dump();
    EXPECT_EQ(canvas().ClipRect(), TRect(0, 0, Size, Size));
}

// Pixel answers -1 for any coordinate off the bitmap, and also on a canvas without a usable
// device. The loop only checks that the drawing calls return on such canvases.
TEST_F(CanvasPixels, PixelsReadBackAndOutsideAnswersMinusOne)
{
    canvas().SetPixel(3, 4, 0x123456);
    EXPECT_EQ(At(3, 4), 0x123456);
    EXPECT_EQ(At(-1, 0), -1);
    EXPECT_EQ(At(Size, 0), -1);
    TCanvas detached;  // no device, or an empty bitmap: every call is a no-op
    TBitmap empty;
    for (TCanvas* c : {&detached, &empty.Canvas()}) {
        EXPECT_EQ(c->Pixel(0, 0), -1);
        c->Rectangle(0, 0, 5, 5);
        c->Ellipse(0, 0, 5, 5);
        c->TextOut(0, 0, "x");
        TRect r(0, 0, 5, 5);
        c->DrawText(r, "x", {});
        c->CopyRect(r, canvas(), r);
        c->Draw(0, 0, bitmap);
    }
}

// The rectangle spans the whole int range with a pen of width INT_MAX. Its fill must still reach
// (5, 5), and the other shapes and regions at these coordinates must still give the expected
// pixels. Font sizes of INT_MAX and INT_MIN must still give a positive text height.
TEST_F(CanvasPixels, ExtremeCoordinatesAndWidthsDrawWithoutOverflow)
{
    constexpr int Far = 2147483647;
    const QPoint far[] = {{-Far - 1, -Far - 1}, {Far, 5}, {5, Far}};
    canvas().Pen().SetWidth(Far);
    canvas().Brush().SetColor(clRed);
    canvas().Rectangle(-Far - 1, -Far - 1, Far, Far);
    EXPECT_EQ(At(5, 5), clRed);
    canvas().Pen().SetWidth(1);
    canvas().Ellipse(-Far - 1, -Far - 1, Far, Far);
    canvas().Polygon(far);
    canvas().FillRect(TRect(-Far - 1, 0, Far, 2));
    EXPECT_EQ(At(5, 0), clRed);
    EXPECT_TRUE(TRegion::Polygon(far).Contains(5, 5));
    EXPECT_TRUE(TRegion::Ellipse(-Far - 1, -Far - 1, Far, Far).Contains(0, 0));
    for (const int size : {Far, -Far - 1}) {
        canvas().Font().SetSize(size);
        EXPECT_GT(canvas().TextHeight("x"), 0);
    }
}

// Wide pens draw a round tip at every point; the tips are kept between shapes,
// so shapes drawn with a run of different pens, in any order, must each get
// the tip of their own width.
TEST(CanvasWidePens, EachShapeGetsTheTipOfItsOwnPen)
{
    // Each call draws a three-point polygon outline on a fresh white 48x48 bitmap. copy() detaches
    // the returned image from the bitmap, which is destroyed when the lambda returns.
    const auto draw = [](int width) {
        TBitmap bitmap(48, 48);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(TRect(0, 0, 48, 48));
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Pen().SetWidth(width);
        const QPoint corner[] = {{10, 12}, {30, 12}, {30, 36}};
        canvas.Polygon(corner);
        canvas.Release();
        return bitmap.Image().copy();
    };
    // All widths are drawn in ascending order, then drawn again in descending order, so each shape
    // follows a different pen the second time. The last check makes sure that neighbouring widths
    // give different pictures, so the comparison can catch a wrong tip.
    const std::vector<int> widths = {4, 7, 10, 13, 16, 19, 22};
    std::vector<QImage> first;
    for (const int width : widths)
        first.push_back(draw(width));
    for (std::size_t i = widths.size(); i-- > 0;)
        EXPECT_EQ(draw(widths[i]), first[i]) << "pen width " << widths[i];
    EXPECT_NE(first[0], first[1]);
}

// The sprite is red with a green centre, and red is its transparent colour. Drawn at (4, 4), only
// the green pixel lands. Stretched 3x3 to 6x6, destination x maps to source x / 2: 0 → 0 (red), 2
// and 3 → 1 (green), 4 → 2 (red).
TEST_F(CanvasPixels, TransparentBitmapLeavesOutItsTransparentColour)
{
    TBitmap sprite(3, 3);
    sprite.Canvas().Brush().SetColor(clRed);
    sprite.Canvas().FillRect(TRect(0, 0, 3, 3));
    sprite.Canvas().SetPixel(1, 1, clGreen);
    sprite.SetTransparent(true);
    EXPECT_EQ(sprite.TransparentColor(), clRed);  // bottom-left pixel unless set
    canvas().Draw(4, 4, sprite);
    EXPECT_EQ(At(5, 5), clGreen);
    EXPECT_EQ(At(4, 4), clWhite);

    sprite.SetTransparent(false);
    canvas().StretchDraw(TRect(0, 0, 6, 6), sprite);  // nearest pixel, 2x
    EXPECT_EQ(At(0, 0), clRed);
    EXPECT_EQ(At(2, 2), clGreen);
    EXPECT_EQ(At(3, 3), clGreen);
    EXPECT_EQ(At(4, 4), clRed);
}

// The 4x4 source lands on 5..8, so (9, 9) stays white. The overlapping copy shifts the block by
// one: red moves from (5, 5) to (6, 6) and blue from (8, 8) to (9, 9). This shows that the source
// pixels were read before they were overwritten.
TEST_F(CanvasPixels, CopyRectCopiesBetweenCanvasesAndWithinOne)
{
    TBitmap source(4, 4);
    source.Canvas().SetPixel(0, 0, clRed);
    source.Canvas().SetPixel(3, 3, clBlue);
    canvas().CopyRect(TRect(5, 5, 9, 9), source.Canvas(), TRect(0, 0, 4, 4));
    EXPECT_EQ(At(5, 5), clRed);
    EXPECT_EQ(At(8, 8), clBlue);
    EXPECT_EQ(At(9, 9), clWhite);
    canvas().CopyRect(TRect(6, 6, 10, 10), canvas(), TRect(5, 5, 9, 9));  // overlapping
    EXPECT_EQ(At(6, 6), clRed);
    EXPECT_EQ(At(9, 9), clBlue);
}

// Drawing on the copy, a blue pixel and a black-outlined rectangle, leaves the original's red
// pixel and white corner unchanged.
TEST_F(CanvasPixels, CopiedBitmapIsIndependentOfTheOriginal)
{
    canvas().SetPixel(1, 1, clRed);
    TBitmap copy(bitmap);
    copy.Canvas().SetPixel(1, 1, clBlue);
    copy.Canvas().Rectangle(0, 0, 4, 4);
    copy.Canvas().Release();
    EXPECT_EQ(At(1, 1), clRed);
    EXPECT_EQ(At(0, 0), clWhite);
    EXPECT_EQ(copy.Canvas().Pixel(0, 0), clBlack);
}

// 10 points at 96 dots per inch is 10 * 96 / 72 = 13.3 pixels, taken as 13, so a line is as high
// as a 13-pixel Arial font.
TEST(CanvasText, FormattedTextWrapsAlignsAndShowsAmpersands)
{
    TBitmap bitmap(200, 100);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(10);
    const int lineHeight = canvas.TextHeight("Ag");
    EXPECT_EQ(lineHeight,
        QFontMetrics([] {
            QFont f("Arial");
            f.setPixelSize(13);  // 10 points at 96 dots per inch
            return f;
        }())
            .height());

    // Two pixels of room fit one "word" but not "word word", so the three words wrap onto three
    // lines. CalcRect returns the height and also moves the rectangle's Bottom.
    TRect narrow(0, 0, canvas.TextWidth("word") + 2, 100);
    EXPECT_EQ(canvas.DrawText(narrow, "word word word", TTextFlag::WordBreak | TTextFlag::CalcRect), 3 * lineHeight);
    EXPECT_EQ(narrow.Bottom, 3 * lineHeight);
    TRect single(0, 0, 200, 100);
    canvas.DrawText(single, "a&b", TTextFlag::SingleLine | TTextFlag::CalcRect);
    EXPECT_EQ(single.Width(), canvas.TextWidth("a&b"));  // "&" is shown, not a prefix

    // With right alignment in a 200-wide rectangle, a single "x" starts its ink beyond column 180.
    canvas.Brush().SetStyle(TBrushStyle::Clear);
    canvas.Font().SetColor(clBlack);
    TRect right(0, 0, 200, 40);
    canvas.DrawText(right, "x", TTextFlag::Right | TTextFlag::SingleLine);
    canvas.Release();
    int leftmostInk = 200;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.Pixel(x, y) != clWhite)
                leftmostInk = std::min(leftmostInk, x);
    EXPECT_GT(leftmostInk, 180);
}

// A white bitmap whose canvas writes black Arial with no cell background.
class TextBitmap {
public:
    // The clear brush keeps text cells from painting a background, so Ink measures only the
    // glyphs.
    TextBitmap(int width, int height, int points) : FBitmap(width, height)
    {
        TCanvas& canvas = Canvas();
        canvas.Font().SetName("Arial");
        canvas.Font().SetSize(points);
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetStyle(TBrushStyle::Clear);
    }
    TCanvas& Canvas() { return FBitmap.Canvas(); }
    // Bounds of the pixels that are not white.
    QRect Ink()
    {
        Canvas().Release();
        QRect ink;
        for (int y = 0; y < FBitmap.Height(); ++y)
            for (int x = 0; x < FBitmap.Width(); ++x)
                if (Canvas().Pixel(x, y) != clWhite)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

private:
    TBitmap FBitmap;
};

// Word-wrapped text breaks only where a line may break. A word wider than the
// rectangle keeps its letters on one line and is clipped at the right edge:
//
//   +--------+
//   |Wwwwwwww|ww   <- clipped here, nothing below
//   +--------+
TEST(CanvasText, WrapBreaksBetweenWordsAndClipsAWordWiderThanTheBox)
{
    TextBitmap bitmap(200, 100, 10);
    TCanvas& canvas = bitmap.Canvas();
    const int lineHeight = canvas.TextHeight("Ag");
    const QString longWord = QStringLiteral("Wwwwwwwwwwwwww");
    // The box is half as wide as the long word, so the word cannot fit on one line of it.
    const int boxRight = 10 + canvas.TextWidth(longWord) / 2;

    TRect measured(10, 10, boxRight, 100);
    // The word is kept whole on one line, and CalcRect widens the rectangle to the word's full
    // width.
    EXPECT_EQ(canvas.DrawText(measured, longWord, TTextFlag::WordBreak | TTextFlag::CalcRect), lineHeight);
    EXPECT_EQ(measured.Width(), canvas.TextWidth(longWord));  // as wide as the word it could not split

    // Two words that do not fit side by side take a line each; a run of CJK
    // letters has no spaces and breaks between letters.
    const QString twoWords = QStringLiteral("word word");
    // Two pixels short of "word word", so the second word moves to a second line.
    TRect words(0, 0, canvas.TextWidth(twoWords) - 2, 100);
    EXPECT_EQ(canvas.DrawText(words, twoWords, TTextFlag::WordBreak | TTextFlag::CalcRect), 2 * lineHeight);
    const QString cjk = QString::fromUtf8("\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3067\u3059");
    // Half the width of the CJK run forces at least two lines, and no line may be wider than the
    // box.
    TRect letters(0, 0, canvas.TextWidth(cjk) / 2, 100);
    EXPECT_GE(canvas.DrawText(letters, cjk, TTextFlag::WordBreak | TTextFlag::CalcRect), 2 * lineHeight);
    EXPECT_LE(letters.Width(), canvas.TextWidth(cjk) / 2);

    // When actually drawn, the word stays on its single line. Its ink ends within the last two
    // columns before boxRight and never passes it.
    TRect box(10, 10, boxRight, 100);
    canvas.DrawText(box, longWord, TTextFlag::WordBreak);
    const QRect ink = bitmap.Ink();
    EXPECT_LE(ink.bottom(), 10 + lineHeight);
    EXPECT_GE(ink.right(), boxRight - 2);
    EXPECT_LT(ink.right(), boxRight);
}

// An escapement of 900 tenths of a degree is 90 degrees counter-clockwise. Starting near the
// bottom at y = 55, the run must be more than twice as tall as it is wide and must not go below
// the start row.
TEST(CanvasText, EscapementTurnsTheRunCounterClockwise)
{
    TextBitmap bitmap(60, 60, 12);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetEscapement(900);
    canvas.TextOut(5, 55, "MMMM");
    const QRect ink = bitmap.Ink();
    EXPECT_GT(ink.height(), 2 * ink.width());  // runs upward from the start point
    EXPECT_LE(ink.bottom(), 55);
}

TEST(CanvasText, TheMostNegativeEscapementTurnsTheRunToo)
{
    // A font record of a picture may carry any value; -2147483648 tenths of a
    // degree is 84.8 degrees clockwise.
    TextBitmap bitmap(60, 60, 12);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetEscapement(std::numeric_limits<int>::min());
    // The start point is near the top of the bitmap, so a run that turns downward stays inside the
    // 60x60 bitmap.
    canvas.TextOut(40, 5, "MMMM");
    const QRect ink = bitmap.Ink();
    EXPECT_GT(ink.height(), 2 * ink.width());  // runs downward from the start point
    EXPECT_GE(ink.top(), 5);
}

}  // namespace
