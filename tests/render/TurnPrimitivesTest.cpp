/*
 * Tests drawing helpers against independently built references. BlendColor's per-channel mix is
 * checked against hand-worked colours. SmoothLine paints a line in the mean colour of its ends and
 * splits that colour between neighbouring pixels. BlitThroughPolygon copies from an offset source
 * inside a winding polygon and is checked against a TRegion of that polygon.
 * BlitRotatedThroughPolygon samples a ScaleRotSampler on demand and is checked against ScaleRot's
 * whole rotated picture blitted the ordinary way.
 */
#include "render/TurnPrimitives.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/Region.h"
#include "render/Bitmap32.h"
#include "render/ScaleRot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// --- BlendColor -------------------------------------------------------------------

struct BlendCase {
    TColor A;
    TColor B;
    float Weight;
    TColor Expected;
};

class BlendColorTable : public ::testing::TestWithParam<BlendCase> { };

// Weight is A's share: a weight of 1 gives A and a weight of 0 gives B.
TEST_P(BlendColorTable, MixesEachChannelRoundingHalvesToEven)
{
    const BlendCase c = GetParam();
    EXPECT_EQ(BlendColor(c.A, c.B, c.Weight), c.Expected);
}

// Tracing the last case per channel: 255 * 0.25 = 63.75 gives 64, 255 * 0.75 = 191.25 gives 191,
// and 100 * 0.25 + 20 * 0.75 gives 40.
INSTANTIATE_TEST_SUITE_P(Mixes, BlendColorTable,
    ::testing::Values(BlendCase{clWhite, clBlack, 0.5f, RGBToColor(128, 128, 128)},  // 127.5 -> 128
        BlendCase{RGBToColor(1, 3, 5), clBlack, 0.5f, RGBToColor(0, 2, 2)},  // 0.5, 1.5, 2.5
        BlendCase{RGBToColor(10, 20, 30), RGBToColor(200, 100, 0), 1.0f, RGBToColor(10, 20, 30)},
        BlendCase{RGBToColor(10, 20, 30), RGBToColor(200, 100, 0), 0.0f, RGBToColor(200, 100, 0)},
        BlendCase{RGBToColor(255, 0, 100), RGBToColor(0, 255, 20), 0.25f, RGBToColor(64, 191, 40)}));

// --- SmoothLine -------------------------------------------------------------------

constexpr TColor Paper = RGBToColor(255, 255, 255);

// A 20 x 20 white sheet, so any pixel a line leaves alone reads as Paper.
TBitmap Sheet(TPixelFormat format)
{
    TBitmap bitmap(20, 20, format);
    bitmap.Canvas().Brush().SetColor(Paper);
    bitmap.Canvas().FillRect(TRect(0, 0, 20, 20));
    return bitmap;
}

struct PixelExpectation {
    int X;
    int Y;
    TColor Color;
};

TEST(SmoothLine, HorizontalLineSkipsItsStartAndPaintsInTheEndsMeanColour)
{
    // Both formats must give the same colours.
    for (const TPixelFormat format : {TPixelFormat::Bit24, TPixelFormat::Bit32}) {
        SCOPED_TRACE(static_cast<int>(format));
        TBitmap bitmap = Sheet(format);
        TCanvas& canvas = bitmap.Canvas();
        canvas.SetPixel(10, 10, RGBToColor(200, 0, 100));
        canvas.SetPixel(14, 10, RGBToColor(0, 60, 20));
        SmoothLine(canvas, 10, 10, 14, 10);
        // Each channel is the average of the ends: (200 + 0) / 2, (0 + 60) / 2 and (100 + 20) / 2.
        const TColor mean = RGBToColor(100, 30, 60);
        EXPECT_EQ(canvas.Pixel(10, 10), RGBToColor(200, 0, 100));  // start pixel skipped
        for (int x = 11; x <= 14; ++x) {
            EXPECT_EQ(canvas.Pixel(x, 10), mean) << x;  // weight 1
            EXPECT_EQ(canvas.Pixel(x, 11), Paper) << x;  // weight 0: colour unchanged
        }
        EXPECT_EQ(canvas.Pixel(15, 10), Paper);
    }
}

TEST(SmoothLine, SplitsColourBetweenNeighboursByTheFraction)
{
    // From (0, 0) to (4, 2), black ends on white: y steps by 1/2 per column.
    //   col:  1     2    3     4
    //   y:    0.5   1    1.5   2
    const TColor half = RGBToColor(128, 128, 128);
    // At a fraction of one half each neighbour gets half of black on white, 127.5 per channel,
    // expected as 128; a whole y puts all of it on one pixel and leaves the next pixel white.
    const std::vector<PixelExpectation> expected = {
        {0, 0, clBlack},
        {1, 0, half},
        {1, 1, half},
        {2, 1, clBlack},
        {2, 2, Paper},
        {3, 1, half},
        {3, 2, half},
        {4, 2, clBlack},
        {4, 3, Paper},
        {0, 1, Paper},
    };
    TBitmap bitmap = Sheet(TPixelFormat::Bit32);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetPixel(0, 0, clBlack);
    canvas.SetPixel(4, 2, clBlack);
    SmoothLine(canvas, 0, 0, 4, 2);
    for (const PixelExpectation& e : expected)
        EXPECT_EQ(canvas.Pixel(e.X, e.Y), e.Color) << e.X << ", " << e.Y;
}

TEST(SmoothLine, UpwardLineKeepsItsStartPixel)
{
    TBitmap bitmap = Sheet(TPixelFormat::Bit24);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetPixel(5, 14, clBlack);
    canvas.SetPixel(5, 10, clBlack);
    SmoothLine(canvas, 5, 14, 5, 10);
    // Pixels 11 to 14 come out black while the column beside them stays white, and row 9, past the
    // end, stays white.
    for (int y = 11; y <= 14; ++y) {
        EXPECT_EQ(canvas.Pixel(5, y), clBlack) << y;
        EXPECT_EQ(canvas.Pixel(6, y), Paper) << y;
    }
    EXPECT_EQ(canvas.Pixel(5, 9), Paper);
}

TEST(SmoothLine, DegenerateAndOffCanvasLinesDrawOnlyInside)
{
    TBitmap bitmap = Sheet(TPixelFormat::Bit32);
    TCanvas& canvas = bitmap.Canvas();
    // A zero-length line paints nothing, not even its own pixel.
    SmoothLine(canvas, 3, 3, 3, 3);
    EXPECT_EQ(canvas.Pixel(3, 3), Paper);
    canvas.SetPixel(10, 5, clBlack);
    // Ends outside the canvas read as $FFFFFF; the mean with black is 127.
    SmoothLine(canvas, -30, 5, 10, 5);
    EXPECT_EQ(canvas.Pixel(0, 5), RGBToColor(127, 127, 127));
    // Both ends lie outside, so the mean is white and the paper looks untouched.
    SmoothLine(canvas, 5, -40, 5, 60);
    EXPECT_EQ(canvas.Pixel(5, 0), Paper);  // white mean of two outside ends
}

// --- BlitThroughPolygon -------------------------------------------------------------

// Every source pixel tells where it came from.
TColor Tag(int x, int y)
{
    // Red is x and green is y, so each pixel below 256 in both coordinates names its own position.
    return RGBToColor(x, y, 77);
}

TBitmap Tagged(int w, int h, TPixelFormat format)
{
    TBitmap bitmap(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.Canvas().SetPixel(x, y, Tag(x, y));
    return bitmap;
}

TBitmap Plain(int w, int h, TPixelFormat format, TColor color)
{
    TBitmap bitmap(w, h, format);
    bitmap.Canvas().Brush().SetColor(color);
    bitmap.Canvas().FillRect(TRect(0, 0, w, h));
    return bitmap;
}

struct PolygonCase {
    const char* Name;
    std::vector<QPoint> Points;
};

// Edges are chosen so that no pixel centre lies exactly on one.
const std::vector<PolygonCase> Polygons = {
    {"rectangle", {{2, 3}, {2, 9}, {11, 9}, {11, 3}}},
    {"rectangle, other way round", {{2, 3}, {11, 3}, {11, 9}, {2, 9}}},
    {"skewed quad", {{1, 2}, {13, 4}, {12, 14}, {4, 12}}},
    {"bow-tie (windings +1 and -1)", {{2, 2}, {12, 11}, {12, 2}, {2, 11}}},
    {"partly outside", {{-6, 5}, {9, 5}, {9, 29}}},
};

// Every polygon is tried with each pair of formats, and the reference for inside is TRegion's
// winding-mode polygon rather than the code under test.
TEST(BlitThroughPolygon, CopiesExactlyThePixelsOfTheWindingRegion)
{
    const TColor background = RGBToColor(1, 2, 3);
    for (const PolygonCase& polygon : Polygons) {
        for (const auto& [dstFormat, srcFormat] :
            {std::pair{TPixelFormat::Bit32, TPixelFormat::Bit32}, std::pair{TPixelFormat::Bit24, TPixelFormat::Bit24},
                std::pair{TPixelFormat::Bit32, TPixelFormat::Bit24},
                std::pair{TPixelFormat::Bit24, TPixelFormat::Bit32}}) {
            SCOPED_TRACE(testing::Message()
                << polygon.Name << ", " << static_cast<int>(dstFormat) << " from " << static_cast<int>(srcFormat));
            TBitmap dest = Plain(16, 16, dstFormat, background);
            const TBitmap src = Tagged(24, 24, srcFormat);
            // Dest (x, y) takes Src (x - 1 + 2, y + 1 + 0).
            BlitThroughPolygon(dest, src, polygon.Points, 1, -1, 2, 0);
            // In winding mode any non-zero winding number counts, so both lobes of the bow tie are
            // inside.
            const TRegion region = TRegion::Polygon(polygon.Points, TFillMode::Winding);
            int copied = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // The block of Dest's size starts at (1, -1): column 0 and row 15 lie outside it.
                    const bool inside = region.Contains(x, y) && x >= 1 && y < 15;
                    copied += inside;
                    ASSERT_EQ(dest.Canvas().Pixel(x, y), inside ? Tag(x + 1, y + 1) : background) << x << ", " << y;
                }
            // At least 20 pixels must be copied, so a polygon that misses the block cannot pass
            // with an all-background result.
            EXPECT_GT(copied, 20);
        }
    }
}

// With a polygon over everything, the copy is bounded by the block of Dest's
// size at (DX, DY) and by what Src holds.
struct BlockCase {
    int DX, DY, SX, SY;
    int SrcW, SrcH;
    TRect Expected;  // dest pixels that receive Src (x - DX + SX, y - DY + SY)
};

class BlitBlock : public ::testing::TestWithParam<BlockCase> { };

TEST_P(BlitBlock, CopiesOnlyWhatTheBlockAndTheSourceCover)
{
    const BlockCase c = GetParam();
    const TColor background = RGBToColor(1, 2, 3);
    TBitmap dest = Plain(10, 10, TPixelFormat::Bit32, background);
    const TBitmap src = Tagged(c.SrcW, c.SrcH, TPixelFormat::Bit24);
    const std::vector<QPoint> everything = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}};
    BlitThroughPolygon(dest, src, everything, c.DX, c.DY, c.SX, c.SY);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(dest.Canvas().Pixel(x, y),
                c.Expected.Contains(x, y) ? Tag(x - c.DX + c.SX, y - c.DY + c.SY) : background)
                << x << ", " << y;
}

// In the second case, DX -1 and SY 1 make Dest (x, y) take Src (x + 1, y + 1), so a 4 x 4 source
// covers Dest 0..2 each way, giving TRect(0, 0, 3, 3). In the last case, SX 30 lies past a 20-wide
// source, so nothing is copied.
INSTANTIATE_TEST_SUITE_P(Offsets, BlitBlock,
    ::testing::Values(BlockCase{2, 2, 0, 0, 4, 4, TRect(2, 2, 6, 6)}, BlockCase{-1, 0, 0, 1, 4, 4, TRect(0, 0, 3, 3)},
        BlockCase{0, 0, -2, 0, 4, 4, TRect(2, 0, 6, 4)}, BlockCase{-3, -2, -3, -2, 20, 20, TRect(0, 0, 7, 8)},
        BlockCase{0, 0, 30, 0, 20, 20, TRect()}));

// Dest (0, y) takes Src (0, y - 1) from the same bitmap. The tags 0, 0, 1, 2 show each row was
// read before the row above it was overwritten; a top-down copy would leave Tag(0, 0) throughout.
// Row 0 keeps its own pixel because the block starts at row 1.
TEST(BlitThroughPolygon, SameBitmapReadsBeforeWriting)
{
    TBitmap column = Tagged(1, 4, TPixelFormat::Bit24);
    const std::vector<QPoint> everything = {{-5, -5}, {-5, 9}, {9, 9}, {9, -5}};
    BlitThroughPolygon(column, column, everything, 0, 1, 0, 0);  // shift down one row
    EXPECT_EQ(column.Canvas().Pixel(0, 0), Tag(0, 0));
    EXPECT_EQ(column.Canvas().Pixel(0, 1), Tag(0, 0));
    EXPECT_EQ(column.Canvas().Pixel(0, 2), Tag(0, 1));
    EXPECT_EQ(column.Canvas().Pixel(0, 3), Tag(0, 2));
}

// A flap blit that samples the rotation where the polygon needs it must give
// the pixels of the whole rotated picture blitted the same way.
TEST(BlitRotatedThroughPolygon, EqualsTheRotatedPictureBlitted)
{
    // A gradient face, so any sample taken from the wrong place shows.
    Bitmap32 face(61, 83);
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x)
            face.ScanLine(y)[x] = qRgb(x * 4, y * 3, (x * y) & 255);
    // A flap-like quad reaching past the rotated picture on two sides.
    const std::vector<QPoint> flap = {{14, -9}, {95, 20}, {70, 121}, {-12, 60}};
    // The angles include negative turns, no turn and turns past a quarter.
    for (const float angle : {-50.69f, 0.0f, 30.0f, 135.0f, -170.0f}) {
        for (const TPixelFormat format : {TPixelFormat::Bit32, TPixelFormat::Bit24}) {
            SCOPED_TRACE(testing::Message() << angle << " degrees, format " << static_cast<int>(format));
            Bitmap32 turned;
            // The reference rotates the whole face, converts it to a 24-bit TBitmap and blits it
            // through the flap.
            ScaleRot(face, turned, angle);
            TBitmap picture(1, 1, TPixelFormat::Bit24);
            turned.AssignTo(picture);
            TBitmap expected = Plain(100, 110, format, RGBToColor(1, 2, 3));
            BlitThroughPolygon(expected, picture, flap, 5, 3, 7, 2);

            ScaleRotSampler rotation;
            // Prepare is called without SetKernel, so whichever kernel the sampler starts with is
            // the one compared.
            rotation.Prepare(face, angle);
            // Equal sizes mean both paths place the rotated picture in the same box before the
            // offsets apply.
            ASSERT_EQ(rotation.Width(), turned.Width());
            ASSERT_EQ(rotation.Height(), turned.Height());
            TBitmap sampled = Plain(100, 110, format, RGBToColor(1, 2, 3));
            BlitRotatedThroughPolygon(sampled, rotation, flap, 5, 3, 7, 2);
            // Whole images are compared, so pixels outside the flap must also keep the (1, 2, 3)
            // background.
            EXPECT_EQ(sampled.Image(), expected.Image());
        }
    }
}

}  // namespace
