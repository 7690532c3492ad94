// The metafile graphic: WMF and EMF files built record by record, played onto
// bitmaps and checked where the drawing lands.

#include "platform/metafile/Metafile.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/images/Picture.h"
#include "tests/platform/metafile/MetafileBuilder.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Raw style and mode values that the builders write into pen, brush and background-mode records.
constexpr int PsSolid = 0;
constexpr int PsNull = 5;
constexpr int BsSolid = 0;
constexpr int Transparent = 1;  // background mode
constexpr TColor Blue = clBlue;

// Every playback starts on an all-white bitmap, so any pixel still clWhite afterwards was not
// touched by the metafile.
TBitmap WhiteBitmap(int width, int height)
{
    TBitmap bitmap(width, height);
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect(TRect(0, 0, width, height));
    return bitmap;
}

// The file drawn into `r` of a white bitmap.
TBitmap Play(const QByteArray& file, int width, int height, TRect r)
{
    // A failed load is recorded as a test failure but does not stop the test; Draw is still called
    // on the graphic.
    TMetafileGraphic graphic;
    EXPECT_TRUE(graphic.LoadFromStream(file));
    TBitmap bitmap = WhiteBitmap(width, height);
    graphic.Draw(bitmap.Canvas(), r);
    return bitmap;
}

// Draws over the whole bitmap, so the file's natural size is stretched to width x height.
TBitmap Play(const QByteArray& file, int width, int height)
{
    return Play(file, width, height, TRect(0, 0, width, height));
}

// Counts pixels exactly equal to `color` in a half-open area, with Left and Top included and Right
// and Bottom excluded, so TRect(0, 0, 30, 30) checks 900 pixels.
int CountPixels(TBitmap& bitmap, const TRect& area, TColor color)
{
    int count = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            count += bitmap.Canvas().Pixel(x, y) == color;
    return count;
}

// One scene in both formats, 96 x 96 pixels:
//   a rectangle (10,10)-(50,40), blue outline, red fill;
//   a green line from (10,60) to (90,60);
//   "Hi" in blue, 20 pixels high, its cell's top-left at (10,70), no background.
QByteArray WmfScene()
{
    // Window 0..96 with a placeable frame of 96 units at 96 per inch gives one logical unit per
    // pixel. Table slots follow creation order here: pen 0, brush 1, green pen 2, font 3. That is
    // why SelectObject uses those numbers.
    WmfBuilder wmf;
    wmf.SetWindowOrg(0, 0).SetWindowExt(96, 96);
    wmf.CreatePen(PsSolid, 1, Blue).CreateBrush(BsSolid, clRed).SelectObject(0).SelectObject(1);
    wmf.Rectangle(10, 10, 50, 40);
    wmf.CreatePen(PsSolid, 1, clLime).SelectObject(2).MoveTo(10, 60).LineTo(90, 60);
    wmf.CreateFont(-20, "Arial").SelectObject(3).SetBkMode(Transparent).SetTextColor(Blue).TextOut(10, 70, "Hi");
    return wmf.Placeable(0, 0, 96, 96, 96);
}

QByteArray EmfScene()
{
    // EMF objects carry the handle numbers 1 to 4 given in each Create call, unlike the WMF table
    // slots. No window is set: the frame of 2540 hundredths of a millimetre is one inch, 96
    // pixels, so units land one to one on pixels.
    EmfBuilder emf;
    emf.CreatePen(1, PsSolid, 1, Blue).CreateBrush(2, BsSolid, clRed).SelectObject(1).SelectObject(2);
    emf.Rectangle(10, 10, 50, 40);
    emf.CreatePen(3, PsSolid, 1, clLime).SelectObject(3).MoveTo(10, 60).LineTo(90, 60);
    emf.CreateFont(4, -20, "Arial").SelectObject(4).SetBkMode(Transparent).SetTextColor(Blue).ExtTextOutW(10, 70, "Hi");
    return emf.File(0, 0, 2540, 2540);  // 96 x 96 pixels
}

// Runs the same checks on both builders, so the two decoders must agree on every checked pixel.
class SceneInBothFormats : public ::testing::TestWithParam<std::function<QByteArray()>> { };

TEST_P(SceneInBothFormats, DrawsRectangleLineAndText)
{
    TBitmap b = Play(GetParam()(), 96, 96);
    TCanvas& c = b.Canvas();
    EXPECT_EQ(c.Pixel(10, 10), Blue);  // outline, top-left
    EXPECT_EQ(c.Pixel(49, 39), Blue);  // outline, bottom-right (right and bottom edges excluded)
    EXPECT_EQ(c.Pixel(50, 40), clWhite);
    EXPECT_EQ(c.Pixel(30, 25), clRed);  // fill
    EXPECT_EQ(c.Pixel(9, 9), clWhite);
    EXPECT_EQ(c.Pixel(10, 60), clLime);
    EXPECT_EQ(c.Pixel(89, 60), clLime);
    EXPECT_EQ(c.Pixel(90, 60), clWhite);  // the last pixel of a line is left out
    EXPECT_EQ(c.Pixel(50, 61), clWhite);
    // The text is checked by counts in its cell area 10..50 by 70..96 rather than by exact pixels,
    // because glyph shapes depend on the font found. There must be more than 10 blue pixels there,
    // none in rows 62..69 just above the cell, and no red fill bleeding in.
    EXPECT_GT(CountPixels(b, TRect(10, 70, 50, 96), Blue), 10);  // the text
    EXPECT_EQ(CountPixels(b, TRect(0, 62, 96, 70), Blue), 0);  // nothing above its cell
    EXPECT_EQ(CountPixels(b, TRect(10, 70, 50, 96), clRed), 0);
}

// The name lambda gives the instances readable names; index 0 is the first entry of Values, the
// WMF builder.
INSTANTIATE_TEST_SUITE_P(Formats, SceneInBothFormats, ::testing::Values(WmfScene, EmfScene),
    [](const auto& info) { return info.index == 0 ? "Wmf" : "Emf"; });

TEST(MetafileSize, PlaceableBoundsAtTheirUnitsPerInch)
{
    struct Case {
        int l, t, r, b, inch, width, height;
    };
    // Expected sizes are the bounds' extent converted to 96 pixels per inch and rounded. For
    // example, 200 units at 1440 per inch is 13.3, so 13; 200 by 100 at 2540 per inch is 7.56 by
    // 3.78, so 8 by 4. The last case swaps the corners and still gives 13, so the direction of the
    // bounds does not matter.
    for (const Case c : {Case{0, 0, 200, 200, 1440, 13, 13}, Case{0, 0, 96, 48, 96, 96, 48},
             Case{-100, -50, 100, 50, 2540, 8, 4}, Case{200, 200, 0, 0, 1440, 13, 13}}) {
        TMetafileGraphic graphic;
        ASSERT_TRUE(graphic.LoadFromStream(WmfBuilder().Placeable(c.l, c.t, c.r, c.b, c.inch)));
        EXPECT_EQ(graphic.Width(), c.width) << c.r << " at " << c.inch;
        EXPECT_EQ(graphic.Height(), c.height) << c.r << " at " << c.inch;
        EXPECT_FALSE(graphic.Empty());
    }
}

TEST(MetafileSize, EnhancedFrameInHundredthsOfMillimetres)
{
    struct Case {
        int r, b, width, height;
    };
    // The frame is in hundredths of a millimetre, 2540 to the inch, at 96 pixels per inch. So 1270
    // is 48 pixels, 2646 is 100.01 and gives 100, and 100 is 3.78 and rounds to 4.
    for (const Case c : {Case{2540, 1270, 96, 48}, Case{2646, 2646, 100, 100}, Case{100, 100, 4, 4}}) {
        TMetafileGraphic graphic;
        ASSERT_TRUE(graphic.LoadFromStream(EmfBuilder().File(0, 0, c.r, c.b)));
        EXPECT_EQ(graphic.Width(), c.width) << c.r;
        EXPECT_EQ(graphic.Height(), c.height) << c.b;
    }
}

TEST(MetafileMapping, PlaceableFrameIsScaledOntoTheTarget)
{
    // Bounds 0..200 at 1440 per inch are 13 pixels; a 52-pixel target is four times that.
    WmfBuilder wmf;
    wmf.CreateBrush(BsSolid, clRed).SelectObject(0).Rectangle(0, 0, 100, 100);
    const QByteArray file = wmf.Placeable(0, 0, 200, 200, 1440);
    // At natural size the 100-unit square covers 6.5 pixels, so (3,3) lies inside it and (7,7)
    // outside.
    TBitmap natural = Play(file, 13, 13);
    EXPECT_EQ(natural.Canvas().Pixel(3, 3), clRed);
    EXPECT_EQ(natural.Canvas().Pixel(7, 7), clWhite);
    // The target's offset of 10 is added after scaling by 4, so the rectangle covers pixels 10..35
    // and both the scale and the offset are checked.
    TBitmap large = Play(file, 70, 70, TRect(10, 10, 62, 62));
    EXPECT_EQ(large.Canvas().Pixel(10, 10), clBlack);  // outline at the target's corner
    EXPECT_EQ(large.Canvas().Pixel(35, 35), clBlack);  // 100 of 200 units: 26 pixels on
    EXPECT_EQ(large.Canvas().Pixel(20, 20), clRed);
    EXPECT_EQ(large.Canvas().Pixel(36, 36), clWhite);
    EXPECT_EQ(large.Canvas().Pixel(9, 9), clWhite);
}

TEST(MetafileMapping, WmfWithoutPlaceableHeaderIsItsFirstWindow)
{
    WmfBuilder wmf;
    // With no placeable header, the window set here gives both size and origin. Window 100..140 by
    // 100..130 gives 40 x 30, and the rectangle 110..120 lands on pixels 10..19.
    wmf.SetWindowOrg(100, 100).SetWindowExt(40, 30).CreateBrush(BsSolid, clRed).SelectObject(0);
    wmf.Rectangle(110, 110, 120, 120);
    TMetafileGraphic graphic;
    ASSERT_TRUE(graphic.LoadFromStream(wmf.Plain()));
    EXPECT_EQ(graphic.Width(), 40);
    EXPECT_EQ(graphic.Height(), 30);
    TBitmap b = Play(wmf.Plain(), 40, 30);
    EXPECT_EQ(b.Canvas().Pixel(10, 10), clBlack);
    EXPECT_EQ(b.Canvas().Pixel(15, 15), clRed);
    EXPECT_EQ(b.Canvas().Pixel(20, 20), clWhite);

    // Without any window extent there is no size to derive: the file still loads, but it is Empty
    // and yields a null image.
    TMetafileGraphic sizeless;
    EXPECT_TRUE(sizeless.LoadFromStream(WmfBuilder().Rectangle(0, 0, 5, 5).Plain()));
    EXPECT_TRUE(sizeless.Empty());
    EXPECT_TRUE(sizeless.ToImage().isNull());
}

TEST(MetafileMapping, EnhancedAnisotropicWindowOntoViewport)
{
    EmfBuilder emf;
    // Window extent 1000 onto viewport 96 maps 500 units to 48 pixels, so the outline's last pixel
    // is 47 and 48 stays white.
    emf.SetMapMode(8).SetWindowExt(1000, 1000).SetViewportExt(96, 96);
    emf.CreateBrush(1, BsSolid, clRed).SelectObject(1).Rectangle(0, 0, 500, 500);
    TBitmap b = Play(emf.File(0, 0, 2540, 2540), 96, 96);
    EXPECT_EQ(b.Canvas().Pixel(47, 47), clBlack);
    EXPECT_EQ(b.Canvas().Pixel(20, 20), clRed);
    EXPECT_EQ(b.Canvas().Pixel(48, 48), clWhite);
}

TEST(MetafileState, RestoreDcGoesBackToTheSavedPen)
{
    // Level 1 saved with the black pen, level 2 with red; green is selected last.
    struct Case {
        int level;
        TColor outline;
    };
    // Red is slot 0 and lime is slot 1. Negative levels count back from the latest save, so -1
    // gives red and -2 gives black. Positive levels are absolute, so 1 gives black and 2 gives
    // red. Levels 3, 0 and -3 name no saved state and leave lime selected.
    for (const Case c : {Case{-1, clRed}, Case{-2, clBlack}, Case{1, clBlack}, Case{2, clRed}, Case{3, clLime},
             Case{0, clLime}, Case{-3, clLime}}) {
        WmfBuilder wmf;
        wmf.CreatePen(PsSolid, 1, clRed).CreatePen(PsSolid, 1, clLime);
        wmf.SaveDC().SelectObject(0).SaveDC().SelectObject(1).RestoreDC(c.level).Rectangle(2, 2, 10, 10);
        TBitmap b = Play(wmf.Placeable(0, 0, 12, 12, 96), 12, 12);
        EXPECT_EQ(b.Canvas().Pixel(2, 2), c.outline) << "RestoreDC " << c.level;
    }
}

TEST(MetafileState, EnhancedSaveDcKeepsSelectedObjectsOutOfTheRestoredState)
{
    EmfBuilder emf;
    // The pen object survives RestoreDC and only its selection is undone. So the first rectangle
    // is outlined in the default black, and selecting handle 1 again still works.
    emf.CreatePen(1, PsSolid, 1, clRed).SaveDC().SelectObject(1).RestoreDC(-1).Rectangle(2, 2, 10, 10);
    emf.SelectObject(1).Rectangle(20, 2, 30, 10);
    TBitmap b = Play(emf.File(0, 0, 1058, 1058), 40, 40);  // 40 pixels
    EXPECT_EQ(b.Canvas().Pixel(2, 2), clBlack);
    EXPECT_EQ(b.Canvas().Pixel(20, 2), clRed);
}

TEST(MetafileState, ClipRectangleHoldsUntilRestoredWithinTheCanvasClip)
{
    WmfBuilder wmf;
    wmf.CreateBrush(BsSolid, clRed).SelectObject(0);
    // The metafile's own clip 0..20 cuts the first rectangle to 10..19. RestoreDC(-1) drops that
    // clip, so the second rectangle is limited only by the canvas clip below row 35.
    wmf.SaveDC().IntersectClipRect(0, 0, 20, 20).Rectangle(10, 10, 30, 30).RestoreDC(-1).Rectangle(30, 30, 40, 40);
    TMetafileGraphic graphic;
    ASSERT_TRUE(graphic.LoadFromStream(wmf.Placeable(0, 0, 40, 40, 96)));
    TBitmap b = WhiteBitmap(40, 40);
    // A clip already on the canvas must limit playback and still be in place after Draw, which the
    // ClipRegion check confirms.
    b.Canvas().IntersectClipRect(TRect(0, 0, 40, 35));
    graphic.Draw(b.Canvas(), TRect(0, 0, 40, 40));
    EXPECT_EQ(b.Canvas().ClipRegion(), TRegion::Rect(0, 0, 40, 35));
    b.Canvas().SelectClipRegion(nullptr);
    EXPECT_EQ(b.Canvas().Pixel(15, 15), clRed);
    EXPECT_EQ(b.Canvas().Pixel(25, 25), clWhite);  // outside the metafile's clip
    EXPECT_EQ(b.Canvas().Pixel(30, 30), clBlack);  // drawn after RestoreDC
    EXPECT_EQ(b.Canvas().Pixel(33, 34), clRed);
    EXPECT_EQ(b.Canvas().Pixel(33, 36), clWhite);  // outside the canvas's clip
}

TEST(MetafileShapes, PieRunsCounterClockwiseFromStartToEnd)
{
    // Box 0..40: the radial at 0 degrees (40,20) round to 90 degrees (20,0) is the top-right quarter.
    WmfBuilder wmf;
    // The null pen means only the fill is drawn. Each checked pixel lies 8 pixels from the centre
    // (20,20) in a different quarter, and only the top-right one may be red.
    wmf.CreatePen(PsNull, 0, 0).CreateBrush(BsSolid, clRed).SelectObject(0).SelectObject(1);
    wmf.Pie(0, 0, 40, 40, QPoint(40, 20), QPoint(20, 0));
    TBitmap b = Play(wmf.Placeable(0, 0, 40, 40, 96), 40, 40);
    EXPECT_EQ(b.Canvas().Pixel(28, 12), clRed);
    EXPECT_EQ(b.Canvas().Pixel(12, 12), clWhite);
    EXPECT_EQ(b.Canvas().Pixel(12, 28), clWhite);
    EXPECT_EQ(b.Canvas().Pixel(28, 28), clWhite);
}

TEST(MetafileShapes, PolyPolygonFillsRingsAsOneShape)
{
    //  +--------+   outer ring 0..40, inner ring 10..30, both clockwise:
    //  | +----+ |   alternate filling leaves the inner ring empty, winding fills
    //  | |    | |   it; the edge joining the rings is neither filled nor outlined.
    //  | +----+ |
    //  +--------+
    constexpr int Alternate = 1, Winding = 2;
    for (const auto& [mode, inside] : {std::pair{Alternate, clWhite}, std::pair{Winding, clRed}}) {
        WmfBuilder wmf;
        wmf.CreateBrush(BsSolid, clRed).SelectObject(0).Words(0x0106, {mode});  // SetPolyFillMode
        wmf.PolyPolygon({{{0, 0}, {39, 0}, {39, 39}, {0, 39}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}});
        TBitmap b = Play(wmf.Placeable(0, 0, 40, 40, 96), 40, 40);
        // (0,20) and (10,20) lie on the outlines of the outer and inner rings, and (5,20) lies
        // between them.
        EXPECT_EQ(b.Canvas().Pixel(0, 20), clBlack) << mode;
        EXPECT_EQ(b.Canvas().Pixel(5, 20), clRed) << mode;
        EXPECT_EQ(b.Canvas().Pixel(5, 5), clRed) << mode;  // on the joining edge
        EXPECT_EQ(b.Canvas().Pixel(10, 20), clBlack) << mode;
        EXPECT_EQ(b.Canvas().Pixel(20, 20), inside) << mode;
    }
}

TEST(MetafileShapes, PathIsDrawnOnlyByItsFillOrStrokeRecord)
{
    constexpr std::uint32_t BeginPath = 59, EndPath = 60, CloseFigure = 61;
    constexpr std::uint32_t FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64, NoRecord = 0;
    struct Case {
        std::uint32_t record;
        TColor edge;
        TColor centre;
    };
    // FillPath fills without an outline. StrokePath outlines with the default black pen and leaves
    // the inside white. StrokeAndFillPath does both. With no closing record, nothing at all is
    // drawn, so the LineTo calls inside BeginPath..EndPath never reach the canvas by themselves.
    for (const Case c : {Case{FillPath, clRed, clRed}, Case{StrokePath, clBlack, clWhite},
             Case{StrokeAndFillPath, clBlack, clRed}, Case{NoRecord, clWhite, clWhite}}) {
        EmfBuilder emf;
        emf.CreateBrush(1, BsSolid, clRed).SelectObject(1).Ints(BeginPath, {});
        emf.MoveTo(5, 5).LineTo(35, 5).LineTo(35, 35).LineTo(5, 35).Ints(CloseFigure, {}).Ints(EndPath, {});
        if (c.record != NoRecord)
            emf.Ints(c.record, {0, 0, 40, 40});  // bounds
        TBitmap b = Play(emf.File(0, 0, 1058, 1058), 40, 40);
        EXPECT_EQ(b.Canvas().Pixel(20, 5), c.edge) << c.record;
        EXPECT_EQ(b.Canvas().Pixel(20, 20), c.centre) << c.record;
    }
}

TEST(MetafileText, AlignmentPlacesTheTextAroundTheReferencePoint)
{
    struct Case {
        int align;
        TRect inside;
        TRect outside;
    };
    // TA_LEFT | TA_TOP: right of and below (40,40); TA_RIGHT | TA_BOTTOM: left of and above it.
    for (const Case c :
        {Case{0, TRect(40, 40, 80, 80), TRect(0, 0, 80, 40)}, Case{2 | 8, TRect(0, 0, 40, 40), TRect(0, 40, 80, 80)}}) {
        WmfBuilder wmf;
        wmf.CreateFont(-16, "Arial").SelectObject(0).SetBkMode(Transparent).SetTextColor(Blue).SetTextAlign(c.align);
        wmf.TextOut(40, 40, "Ab");
        TBitmap b = Play(wmf.Placeable(0, 0, 80, 80, 96), 80, 80);
        EXPECT_GT(CountPixels(b, c.inside, Blue), 5) << "align " << c.align;
        EXPECT_EQ(CountPixels(b, c.outside, Blue), 0) << "align " << c.align;
    }
}

// Rows holding text pixels when "H" in `height` logical units is drawn
// scaled by `scale`.
int InkHeight(int height, int scale)
{
    WmfBuilder wmf;
    wmf.CreateFont(height, "Arial").SelectObject(0).SetBkMode(Transparent).SetTextColor(Blue).TextOut(2, 2, "H");
    // The frame of 40 units at 96 per inch is 40 pixels, so playing onto 40*scale pixels scales
    // everything, the font included, by `scale`.
    TBitmap b = Play(wmf.Placeable(0, 0, 40, 40, 96), 40 * scale, 40 * scale);
    int rows = 0;
    // Counts rows that hold any blue pixel, which gives the height of the H's ink, not its pixel
    // count.
    for (int y = 0; y < b.Height(); ++y)
        rows += CountPixels(b, TRect(0, y, b.Width(), y + 1), Blue) > 0;
    return rows;
}

TEST(MetafileText, FontHeightScalesWithTheMappingAndCountsTheCellWhenPositive)
{
    const int character = InkHeight(-20, 1);
    EXPECT_GE(character, 12);  // a capital is about 0.7 of the character height
    EXPECT_LE(character, 16);
    // Doubling the mapping should double the ink height, within 2 rows to allow for rounding of
    // the scaled font size.
    EXPECT_NEAR(InkHeight(-20, 2), 2 * character, 2);
    EXPECT_LT(InkHeight(20, 1), character);  // the cell holds the leading too
}

TEST(MetafileText, OpaqueBackgroundFillsTheTextCellInTheBackgroundColour)
{
    constexpr int Opaque = 2;  // also the mode a file starts in
    for (const auto& [mode, cell] : {std::pair{Opaque, clLime}, std::pair{Transparent, clWhite}}) {
        WmfBuilder wmf;
        // The underscore leaves the top of its cell without ink, so (11,11) shows only the
        // background: lime when opaque, white when transparent. (9,9) lies outside the cell, above
        // and left of (10,10).
        wmf.CreateFont(-16, "Arial").SelectObject(0).SetBkMode(mode).SetBkColor(clLime).TextOut(10, 10, "_");
        TBitmap b = Play(wmf.Placeable(0, 0, 40, 40, 96), 40, 40);
        EXPECT_EQ(b.Canvas().Pixel(11, 11), cell) << "mode " << mode;  // top of the cell: no ink there
        EXPECT_EQ(b.Canvas().Pixel(9, 9), clWhite);
    }
}

// 2 x 2 pixels: red, white over blue, green.
QByteArray TestDib()
{
    return Dib24(2, {{clRed, clWhite}, {clBlue, clLime}});
}

class DibInBothFormats : public ::testing::TestWithParam<std::function<QByteArray()>> { };

TEST_P(DibInBothFormats, StretchesTheBitmapOntoItsRectangle)
{
    // The 2x2 bitmap stretched onto 0..20 makes each source pixel a 10x10 block, so red covers
    // exactly 100 pixels and (21,21) lies past the image. The EMF frame of 794 is 30 pixels, the
    // same as the WMF's 30 units at 96 per inch.
    TBitmap b = Play(GetParam()(), 30, 30);
    EXPECT_EQ(b.Canvas().Pixel(5, 5), clRed);
    EXPECT_EQ(b.Canvas().Pixel(15, 5), clWhite);
    EXPECT_EQ(b.Canvas().Pixel(5, 15), clBlue);
    EXPECT_EQ(b.Canvas().Pixel(15, 15), clLime);
    EXPECT_EQ(b.Canvas().Pixel(21, 21), clWhite);
    EXPECT_EQ(CountPixels(b, TRect(0, 0, 20, 20), clRed), 100);
}

INSTANTIATE_TEST_SUITE_P(Formats, DibInBothFormats,
    ::testing::Values([] { return WmfBuilder().StretchDib(0, 0, 20, 20, 2, 2, TestDib()).Placeable(0, 0, 30, 30, 96); },
        [] { return EmfBuilder().StretchDiBits(0, 0, 20, 20, 2, 2, TestDib()).File(0, 0, 794, 794); }),
    [](const auto& info) { return info.index == 0 ? "Wmf" : "Emf"; });

TEST(MetafileDib, PatternBrushTilesTheBitmapFromTheDeviceOrigin)
{
    WmfBuilder wmf;
    // The null pen means only the brush shows. The 2x2 pattern is anchored at device (0,0), not at
    // the rectangle's corner (3,3): even x with even y is red. So (4,4) is red here, whereas
    // anchoring at (3,3) would put lime there.
    wmf.CreatePen(PsNull, 0, 0).DibCreatePatternBrush(TestDib()).SelectObject(0).SelectObject(1);
    wmf.Rectangle(3, 3, 20, 20);
    TBitmap b = Play(wmf.Placeable(0, 0, 30, 30, 96), 30, 30);
    EXPECT_EQ(b.Canvas().Pixel(4, 4), clRed);
    EXPECT_EQ(b.Canvas().Pixel(5, 4), clWhite);
    EXPECT_EQ(b.Canvas().Pixel(4, 5), clBlue);
    EXPECT_EQ(b.Canvas().Pixel(5, 5), clLime);
    EXPECT_EQ(b.Canvas().Pixel(2, 2), clWhite);
}

// Damaged files: a red square (2,2)-(10,10) before the damage, another at
// (20,20)-(30,30) after it. Playback draws what comes before and stops at
// damage it cannot step over.
struct DamageCase {
    const char* Name;
    QByteArray File;
    bool AfterDrawn;
};

// `objectSlots` goes into the placeable header as the object table size, and `cutBytes` is chopped
// off the finished file. The first square comes before `damage`, so it must appear whatever the
// damage is.
QByteArray WmfAround(const std::function<void(WmfBuilder&)>& damage, int cutBytes = 0, int objectSlots = 16)
{
    WmfBuilder wmf;
    wmf.CreateBrush(BsSolid, clRed).SelectObject(0).Rectangle(2, 2, 10, 10);
    damage(wmf);
    wmf.Rectangle(20, 20, 30, 30);
    QByteArray file = wmf.Placeable(0, 0, 40, 40, 96, objectSlots);
    file.chop(cutBytes);
    return file;
}

QByteArray EmfAround(const std::function<void(EmfBuilder&)>& damage, int cutBytes = 0)
{
    EmfBuilder emf;
    emf.CreateBrush(1, BsSolid, clRed).SelectObject(1).Rectangle(2, 2, 10, 10);
    damage(emf);
    emf.Rectangle(20, 20, 30, 30);
    QByteArray file = emf.File(0, 0, 1058, 1058);  // 40 pixels
    file.chop(cutBytes);
    return file;
}

std::vector<DamageCase> DamageCases()
{
    // pastEnd and zeroSize are raw WMF records whose size field is huge or zero; emfPastEnd and
    // emfZeroSize do the same for EMF. No next record can be found after them, so their cases
    // expect the second square missing, as do the cut files. The cases marked true break only the
    // contents of a record whose size is still right, so playback can step over it.
    ByteWriter pastEnd;
    pastEnd.U32(0x7FFFFFF0).U16(0x041B).I16(1).I16(1).I16(1).I16(1);
    ByteWriter zeroSize;
    zeroSize.U32(0).U16(0x041B);
    ByteWriter emfZeroSize;
    emfZeroSize.U32(43).U32(0);
    ByteWriter emfPastEnd;
    emfPastEnd.U32(43).U32(0x7FFFFFF0).I32(0).I32(0).I32(1).I32(1);
    return {
        {"wmf unknown record", WmfAround([](WmfBuilder& w) {
             w.Words(0x0999, {1, 2, 3});
         }),
            true},
        {"wmf object index beyond the table",
            WmfAround([](WmfBuilder& w) { w.SelectObject(500).Words(0x01F0, {900}); }), true},
        {"wmf more objects than slots",
            WmfAround([](WmfBuilder& w) { w.CreatePen(PsSolid, 1, clLime).SelectObject(1); }, 0, 1), true},
        {"wmf huge point count", WmfAround([](WmfBuilder& w) {
             w.Words(0x0324, {30000, 1, 1, 5, 5});
         }),
            true},
        {"wmf polygon counts beyond the points", WmfAround([](WmfBuilder& w) {
             w.Words(0x0538, {2, 3, 30000, 0, 0, 5, 0, 5, 5});
         }),
            true},
        {"wmf text longer than its record", WmfAround([](WmfBuilder& w) {
             w.Words(0x0521, {-1, 0x4141, 0, 0});
         }),
            true},
        {"wmf record size past the end", WmfAround([&](WmfBuilder& w) { w.Raw(pastEnd.Bytes()); }), false},
        {"wmf record size zero", WmfAround([&](WmfBuilder& w) { w.Raw(zeroSize.Bytes()); }), false},
        {"wmf cut in the middle of a record", WmfAround([](WmfBuilder&) {}, 6 + 7), false},
        {"emf unknown record", EmfAround([](EmfBuilder& e) {
             e.Ints(500, {1, 2});
         }),
            true},
        {"emf object index beyond the table", EmfAround([](EmfBuilder& e) {
             e.CreatePen(70000, PsSolid, 1, clLime).SelectObject(70000).SelectObject(0x80000063);
         }),
            true},
        {"emf huge point count", EmfAround([](EmfBuilder& e) {
             e.Polygon16({{0, 0}, {5, 5}}, 0x40000000);
         }),
            true},
        {"emf polygon counts beyond the points", EmfAround([](EmfBuilder& e) {
             e.Ints(91, {0, 0, 0, 0, 2, 3, 1, 0x7FFFFFFF, 0, 0, 0});
         }),
            true},
        {"emf text offset outside its record", EmfAround([](EmfBuilder& e) {
             e.Ints(84, {0, 0, 0, 0, 1, 0, 0, 5, 5, 1000, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0, 0});
         }),
            true},
        {"emf dib offsets outside its record", EmfAround([](EmfBuilder& e) {
             e.Ints(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, -8, 40, 80, 1000, 0, 0x00CC0020, 5, 5});
         }),
            true},
        {"emf record size past the end", EmfAround([&](EmfBuilder& e) { e.Raw(emfPastEnd.Bytes()); }), false},
        {"emf record size zero", EmfAround([&](EmfBuilder& e) { e.Raw(emfZeroSize.Bytes()); }), false},
        {"emf cut in the middle of a record", EmfAround([](EmfBuilder&) {}, 20 + 10), false},
    };
}

TEST(MetafileDamage, DrawsWhatComesBeforeTheDamage)
{
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.Name);
        TBitmap b = Play(c.File, 40, 40);
        EXPECT_EQ(b.Canvas().Pixel(5, 5), clRed);
        EXPECT_EQ(b.Canvas().Pixel(25, 25), c.AfterDrawn ? clRed : clWhite);
    }
}

TEST(MetafileDamage, EveryCutAndEveryCorruptedByteDrawsWithoutFault)
{
    // A file cut anywhere after its headers and first record still decodes.
    struct Scene {
        QByteArray File;
        qsizetype Decodable;
    };
    for (const Scene& scene : {Scene{WmfScene(), 22 + 18 + 10}, Scene{EmfScene(), 88}}) {
        // Each prefix length from 0 to the whole file is tried. Load must succeed exactly when the
        // prefix reaches Decodable, and Draw must return even on a graphic whose load failed.
        for (qsizetype length = 0; length <= scene.File.size(); ++length) {
            TMetafileGraphic graphic;
            EXPECT_EQ(graphic.LoadFromStream(scene.File.left(length)), length >= scene.Decodable) << length;
            TBitmap b = WhiteBitmap(96, 96);
            graphic.Draw(b.Canvas(), TRect(0, 0, 96, 96));
        }
        // Each byte is set to three values in turn. Files that no longer load are skipped; for the
        // rest, Draw and ToImage only have to return, since no pixel is checked.
        for (qsizetype at = 0; at < scene.File.size(); ++at) {
            for (const char value : {'\x00', '\x7F', '\xFF'}) {
                QByteArray corrupted = scene.File;
                corrupted[at] = value;
                TMetafileGraphic graphic;
                if (!graphic.LoadFromStream(corrupted))
                    continue;
                TBitmap b = WhiteBitmap(96, 96);
                graphic.Draw(b.Canvas(), TRect(0, 0, 96, 96));
                (void)graphic.ToImage();
            }
        }
    }
}

// Found by fuzzing: source corners near the ends of the 32-bit range once
// overflowed while the rectangle was turned and clipped.
TEST(MetafileDamage, BitmapSourceFarOutsideTheBitmapDrawsNothing)
{
    constexpr int Far = 2'000'000'000;
    struct Source {
        int X, Y, Width, Height;
    };
    // Each source has origin or size near plus or minus two billion, so adding one to the other
    // leaves the 32-bit range. All 900 pixels of the 30 x 30 bitmap must stay white.
    for (const Source s : {Source{-Far, Far, Far, -Far}, Source{Far, -Far, Far, Far}, Source{-Far, -Far, -Far, -Far}}) {
        SCOPED_TRACE(testing::Message() << s.X << ", " << s.Y << ", " << s.Width << ", " << s.Height);
        TBitmap b = Play(
            EmfBuilder().StretchDiBits(0, 0, 20, 20, s.Width, s.Height, TestDib(), s.X, s.Y).File(0, 0, 794, 794), 30,
            30);
        EXPECT_EQ(CountPixels(b, TRect(0, 0, 30, 30), clWhite), 900);
    }
}

TEST(MetafileDecode, RefusesEveryFileOfTheOtherFormats)
{
    // QUIRN_TESTDATA names a folder of sample files in other formats; every file there, subfolders
    // included, must be refused.
    QDirIterator files(QStringLiteral(QUIRN_TESTDATA), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TMetafileGraphic graphic;
        EXPECT_FALSE(graphic.LoadFromStream(file.readAll())) << file.fileName().toStdString();
        ++count;
    }
    // Guards against a missing or emptied folder, where the loop would pass without checking
    // anything.
    EXPECT_GT(count, 50);
}

TEST(MetafileDecode, RefusesForeignDataAndKeepsThePicture)
{
    QByteArray bmp;
    TBitmap(4, 4).SaveToStream(bmp);
    QByteArray badVersion = WmfBuilder().Rectangle(0, 0, 1, 1).Placeable(0, 0, 10, 10, 96);
    badVersion[22 + 4] = 0x02;  // version 0x0200
    QByteArray badSignature = EmfScene();
    badSignature[40] = 'X';
    // Only the first 18 bytes, the header of a plain file, with no record after it.
    QByteArray noRecords = WmfBuilder().Plain().left(18);
    QByteArray zeroInch = WmfBuilder().Rectangle(0, 0, 1, 1).Placeable(0, 0, 10, 10, 0);
    const std::pair<const char*, QByteArray> foreign[] = {
        {"bmp", bmp},
        {"gif", QByteArray("GIF89a\x02\x00\x02\x00\x00\x00\x00;", 13)},
        {"text", QByteArray("This is not a picture at all, only some words.\n")},
        {"empty", QByteArray()},
        {"wmf version", badVersion},
        {"emf signature", badSignature},
        {"wmf without records", noRecords},
        {"placeable with zero units per inch", zeroInch},
        {"emf header cut", EmfScene().left(60)},
    };
    for (const auto& [name, bytes] : foreign) {
        TMetafileGraphic graphic;
        // Each foreign load follows a good one, so a refused load must leave the earlier 96-pixel
        // picture in place.
        ASSERT_TRUE(graphic.LoadFromStream(WmfScene()));
        EXPECT_FALSE(graphic.LoadFromStream(bytes)) << name;
        EXPECT_EQ(graphic.Width(), 96) << name;
    }
}

TEST(MetafileGraphic, KeepsItsBytesAndDrawsThroughCopiesAndImages)
{
    std::unique_ptr<TGraphic> graphic = CreateGraphic(TGraphicType::Metafile);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Type(), TGraphicType::Metafile);
    // A fresh metafile graphic reports itself transparent and empty before anything is loaded.
    EXPECT_TRUE(graphic->Transparent());
    EXPECT_TRUE(graphic->Empty());
    const QByteArray file = EmfScene();
    ASSERT_TRUE(graphic->LoadFromStream(file));
    QByteArray saved;
    graphic->SaveToStream(saved);
    // Saving gives back the exact loaded bytes.
    EXPECT_EQ(saved, file);

    // The clone is used after the original is destroyed, so it must hold its own data.
    const std::unique_ptr<TGraphic> copy = graphic->Clone();
    graphic.reset();
    const QImage image = copy->ToImage();
    ASSERT_EQ(image.size(), QSize(96, 96));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // Untouched pixels stay fully transparent rather than white, unlike playback onto the white
    // test bitmaps.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // nothing drawn there: see-through
    EXPECT_EQ(image.pixel(30, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));

    TMetafileGraphic huge;  // a frame of 2.5 km: far too large to hold as an image
    // 250,000,000 hundredths of a millimetre is about 9.4 million pixels per side at 96 per inch.
    // Width reports that size, but ToImage returns a null image.
    ASSERT_TRUE(huge.LoadFromStream(EmfBuilder().File(0, 0, 250'000'000, 250'000'000)));
    EXPECT_GT(huge.Width(), 1'000'000);
    EXPECT_TRUE(huge.ToImage().isNull());
}

}  // namespace
