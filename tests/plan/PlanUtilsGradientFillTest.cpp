#include "plan/PlanUtils.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/Region.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr TColor Untouched = 0x123456;

// An image filled with Untouched and a canvas drawing on it.
class Surface {
public:
    Surface(int width, int height) : FImage(width, height, QImage::Format_RGB32), FCanvas(&FImage)
    {
        FImage.fill(ToQRgb(Untouched));
    }
    TCanvas& Canvas() { return FCanvas; }
    TColor At(int x, int y)
    {
        FCanvas.Release();
        return FromQRgb(FImage.pixel(x, y));
    }

private:
    QImage FImage;
    TCanvas FCanvas;
};

// Start (0, 200, 7) to end (100, 100, 7) in ten bands: red climbs by 100 * i / 9
// rounded to nearest, green falls by the same amounts.
constexpr int Climb[10] = {0, 11, 22, 33, 44, 56, 67, 78, 89, 100};
constexpr TColor Start = RGBToColor(0, 200, 7);
constexpr TColor End = RGBToColor(100, 100, 7);

struct DirectionCase {
    int Direction;
    bool Horizontal;
    bool StartAtFarEdge;  // bottom or right
};

class GradientBands : public ::testing::TestWithParam<DirectionCase> { };

// 10 colours over 105 pixels: ten bands of 10 pixels and a 5-pixel strip in the
// colour at the end of the run; nothing outside R.
TEST_P(GradientBands, TenColoursOver105Pixels)
{
    const DirectionCase c = GetParam();
    const int across = 4;
    Surface surface(c.Horizontal ? 109 : across + 4, c.Horizontal ? across + 4 : 109);
    const TRect r = c.Horizontal ? TRect(2, 2, 107, 2 + across) : TRect(2, 2, 2 + across, 107);
    GradientFill(surface.Canvas(), r, Start, End, static_cast<std::uint8_t>(c.Direction), 10);

    for (int k = 0; k < 105; ++k) {
        TColor expected;
        if (k >= 100)
            expected = c.StartAtFarEdge ? Start : End;
        else if (c.StartAtFarEdge)
            expected = RGBToColor(100 - Climb[k / 10], 100 + Climb[k / 10], 7);
        else
            expected = RGBToColor(Climb[k / 10], 200 - Climb[k / 10], 7);
        for (int j = 0; j < across; ++j) {
            const int x = c.Horizontal ? 2 + k : 2 + j;
            const int y = c.Horizontal ? 2 + j : 2 + k;
            ASSERT_EQ(surface.At(x, y), expected) << "pixel " << k << " along, " << j << " across";
        }
    }
    // The ring around R stays untouched.
    for (int k = 0; k < 109; ++k) {
        for (const int j : {1, across + 2}) {
            const int x = c.Horizontal ? k : j;
            const int y = c.Horizontal ? j : k;
            ASSERT_EQ(surface.At(x, y), Untouched) << x << "," << y;
        }
    }
    EXPECT_EQ(surface.At(c.Horizontal ? 1 : 3, c.Horizontal ? 3 : 1), Untouched);
    EXPECT_EQ(surface.At(c.Horizontal ? 107 : 3, c.Horizontal ? 3 : 107), Untouched);
}

// Under a clip (a band of a page painted band by band, a repaint of part of
// it) the fill paints inside the clip what it paints without one, nothing
// outside, and leaves the same brush.
TEST_P(GradientBands, UnderAClipPaintsWhatItPaintsWithoutOne)
{
    const DirectionCase c = GetParam();
    // Ten bands of ten pixels, no strip left over: the last band leaves the brush.
    const TRect r = c.Horizontal ? TRect(2, 2, 102, 8) : TRect(2, 2, 8, 102);
    Surface whole(111, 111);
    GradientFill(whole.Canvas(), r, Start, End, static_cast<std::uint8_t>(c.Direction), 10);
    // Clips across the run: through the middle of bands, over the last band
    // only, beside the fill, and through it crosswise.
    const TRect clips[] = {c.Horizontal ? TRect(15, 0, 47, 111) : TRect(0, 15, 111, 47),
        c.Horizontal ? TRect(95, 0, 111, 111) : TRect(0, 95, 111, 111),
        c.Horizontal ? TRect(0, 20, 111, 30) : TRect(20, 0, 30, 111),
        c.Horizontal ? TRect(0, 4, 111, 6) : TRect(4, 0, 6, 111)};
    for (const TRect& clipRect : clips) {
        SCOPED_TRACE(testing::Message() << clipRect.Left << "," << clipRect.Top << " " << clipRect.Right << ","
                                        << clipRect.Bottom);
        Surface clipped(111, 111);
        const TRegion clip = TRegion::Rect(clipRect);
        clipped.Canvas().SelectClipRegion(&clip);
        GradientFill(clipped.Canvas(), r, Start, End, static_cast<std::uint8_t>(c.Direction), 10);
        EXPECT_EQ(clipped.Canvas().Brush().Color(), whole.Canvas().Brush().Color());
        for (int y = 0; y < 111; ++y) {
            for (int x = 0; x < 111; ++x) {
                const bool inside
                    = x >= clipRect.Left && x < clipRect.Right && y >= clipRect.Top && y < clipRect.Bottom;
                ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : Untouched) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllDirections, GradientBands,
    ::testing::Values(DirectionCase{0, false, false}, DirectionCase{1, false, true}, DirectionCase{2, true, false},
        DirectionCase{3, true, true}));

TEST(Gradient, OnePixelTakesTheColourAtTheEndOfTheRun)
{
    for (const int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        Surface surface(3, 3);
        GradientFill(surface.Canvas(), TRect(1, 1, 2, 2), Start, End, static_cast<std::uint8_t>(direction), 10);
        EXPECT_EQ(surface.At(1, 1), direction == 0 ? End : Start);
        EXPECT_EQ(surface.At(1, 0), Untouched);
        EXPECT_EQ(surface.At(1, 2), Untouched);
    }
}

// Three colours: the middle band is at 2.5 and -2.5 steps, which round away from zero.
TEST(Gradient, BandColoursRoundHalvesAwayFromZero)
{
    Surface surface(1, 30);
    GradientFill(surface.Canvas(), TRect(0, 0, 1, 30), RGBToColor(0, 10, 0), RGBToColor(5, 5, 0), 0, 3);
    EXPECT_EQ(surface.At(0, 0), RGBToColor(0, 10, 0));
    EXPECT_EQ(surface.At(0, 10), RGBToColor(3, 7, 0));
    EXPECT_EQ(surface.At(0, 29), RGBToColor(5, 5, 0));
}

// More colours than pixels: one band per pixel, still running from start to end.
TEST(Gradient, ColoursAreLimitedToTheExtent)
{
    Surface surface(1, 10);
    GradientFill(surface.Canvas(), TRect(0, 0, 1, 10), RGBToColor(0, 0, 0), RGBToColor(90, 0, 0), 0, 255);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(surface.At(0, y), RGBToColor(10 * y, 0, 0)) << y;
}

TEST(Gradient, FewerThanTwoColoursFillWithTheStartColourAsRGB)
{
    for (const int colors : {0, 1}) {
        Surface surface(4, 4);
        GradientFill(surface.Canvas(), TRect(1, 1, 3, 3), clBtnFace, End, 0, static_cast<std::uint8_t>(colors));
        EXPECT_EQ(surface.At(1, 1), ColorToRGB(clBtnFace));
        EXPECT_EQ(surface.At(2, 2), ColorToRGB(clBtnFace));
        EXPECT_EQ(surface.At(3, 3), Untouched);
    }
}

TEST(Gradient, KeepsThePenAndIgnoresABrushPattern)
{
    Surface surface(4, 20);
    TCanvas& canvas = surface.Canvas();
    canvas.Pen().SetColor(clRed);
    canvas.Pen().SetStyle(TPenStyle::Dot);
    canvas.Pen().SetMode(TPenMode::Xor);
    canvas.Pen().SetWidth(3);
    const TPen before = canvas.Pen();
    canvas.Brush().SetBitmap(std::make_shared<const TBitmap>(2, 2));  // black pattern
    GradientFill(canvas, TRect(0, 0, 4, 20), Start, End, 0, 10);
    EXPECT_EQ(canvas.Pen(), before);
    EXPECT_EQ(surface.At(0, 0), Start);
}

TEST(Gradient, EmptyRectanglePaintsNothing)
{
    Surface surface(4, 4);
    GradientFill(surface.Canvas(), TRect(3, 1, 1, 3), Start, End, 0, 10);
    GradientFill(surface.Canvas(), TRect(1, 2, 3, 2), Start, End, 0, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(surface.At(x, y), Untouched) << x << "," << y;
}

// Region: the left half of R. The canvas clip is put back afterwards.
TEST(GradientRegion, PaintsOnlyInsideTheRegionAndTheClipAndRestoresTheClip)
{
    for (const bool clippedBefore : {false, true}) {
        SCOPED_TRACE(clippedBefore);
        Surface surface(10, 10);
        TCanvas& canvas = surface.Canvas();
        const TRegion previous = TRegion::Rect(0, 0, 9, 9);
        if (clippedBefore)
            canvas.SelectClipRegion(&previous);
        GradientFillRegion(canvas, TRect(0, 0, 10, 10), TRegion::Rect(0, 0, 5, 10), Start, Start, 0, 2);
        EXPECT_EQ(surface.At(4, 5), Start);
        EXPECT_EQ(surface.At(5, 5), Untouched);
        // A clip selected before (a parent clipping its children) still holds.
        EXPECT_EQ(surface.At(4, 9), clippedBefore ? Untouched : Start);
        ASSERT_EQ(canvas.ClipRegion().has_value(), clippedBefore);
        if (clippedBefore) {
            EXPECT_EQ(*canvas.ClipRegion(), previous);
        }
    }
}

// Four 4 x 4 squares centred on the box corners, full size even when the pen was clear.
TEST(SelectionHandles, FourSquaresOnTheCorners)
{
    Surface surface(20, 20);
    TCanvas& canvas = surface.Canvas();
    canvas.Pen().SetStyle(TPenStyle::Clear);
    DrawSelectionHandles(canvas, clRed, QPoint(5, 5), QPoint(14, 12));
    const QPoint centres[] = {{5, 5}, {14, 5}, {14, 12}, {5, 12}};
    for (const QPoint& c : centres) {
        SCOPED_TRACE(testing::Message() << c.x() << "," << c.y());
        for (int dy = -3; dy <= 2; ++dy) {
            for (int dx = -3; dx <= 2; ++dx) {
                const bool inside = dx >= -2 && dx <= 1 && dy >= -2 && dy <= 1;
                ASSERT_EQ(surface.At(c.x() + dx, c.y() + dy), inside ? clRed : Untouched) << dx << "," << dy;
            }
        }
    }
    EXPECT_EQ(surface.At(9, 9), Untouched);
}

}  // namespace
