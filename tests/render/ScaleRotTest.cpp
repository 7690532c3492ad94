#include "render/ScaleRot.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "render/BilinearRow.h"
#include "render/Bitmap32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

Bitmap32 Filled(int w, int h, QRgb color)
{
    Bitmap32 bitmap(w, h);
    bitmap.Fill(color);
    return bitmap;
}

struct SizeCase {
    int W;
    int H;
    float Alpha;
    int ExpectedW;
    int ExpectedH;
};

class ScaleRotSize : public ::testing::TestWithParam<SizeCase> { };

TEST_P(ScaleRotSize, DestinationIsTheTurnedPicturesBox)
{
    const SizeCase c = GetParam();
    Bitmap32 src = Filled(c.W, c.H, qRgb(10, 20, 30));
    Bitmap32 dst;
    ScaleRot(src, dst, c.Alpha);
    EXPECT_EQ(dst.Width(), c.ExpectedW);
    EXPECT_EQ(dst.Height(), c.ExpectedH);
}

INSTANTIATE_TEST_SUITE_P(Sheets, ScaleRotSize,
    ::testing::Values(SizeCase{390, 580, 0.0f, 389, 579}, SizeCase{390, 580, 90.0f, 579, 389},
        SizeCase{390, 580, 180.0f, 389, 579},
        // the flap of a drag to (600, 500) on an 800 x 600 book
        SizeCase{390, 580, -50.6923f, 694, 668}, SizeCase{1, 1, 30.0f, 0, 0}));

TEST(ScaleRot, NoTurnCopiesTheInteriorAndFillsTheTransparentBorder)
{
    Bitmap32 src(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.ScanLine(y)[x] = qRgb(40 * x, 50 * y, 99);
    Bitmap32 dst = Filled(9, 9, qRgb(1, 2, 3));
    ScaleRot(src, dst, 0);
    ASSERT_EQ(dst.Width(), 5);
    ASSERT_EQ(dst.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool border = x == 0 || y == 0;
            EXPECT_EQ(dst.Pixel(x, y), border ? ScaleRotFill : qRgb(40 * x, 50 * y, 99)) << x << ", " << y;
        }
    // The source's border turned transparent, its colour kept.
    EXPECT_EQ(src.Pixel(5, 2), qRgba(200, 100, 99, 0));
    EXPECT_EQ(src.Pixel(2, 2), qRgb(80, 100, 99));
}

// Positive angles turn counter-clockwise on the screen: a quarter turn brings
// the picture's top-right quarter to the top-left.
TEST(ScaleRot, QuarterTurnIsCounterClockwise)
{
    const QRgb topLeft = qRgb(250, 0, 0);
    const QRgb topRight = qRgb(0, 250, 0);
    const QRgb bottomLeft = qRgb(0, 0, 250);
    const QRgb bottomRight = qRgb(250, 250, 0);
    Bitmap32 src(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            src.ScanLine(y)[x] = y < 15 ? (x < 20 ? topLeft : topRight) : (x < 20 ? bottomLeft : bottomRight);
    Bitmap32 dst;
    ScaleRot(src, dst, 90);
    ASSERT_EQ(dst.Width(), 29);
    ASSERT_EQ(dst.Height(), 39);
    EXPECT_EQ(dst.Pixel(7, 5), topRight);
    EXPECT_EQ(dst.Pixel(7, 30), topLeft);
    EXPECT_EQ(dst.Pixel(22, 5), bottomRight);
    EXPECT_EQ(dst.Pixel(22, 30), bottomLeft);
}

TEST(ScaleRot, TurnedSheetIsSolidInsideAndFillOutside)
{
    const QRgb paper = qRgb(200, 30, 60);
    Bitmap32 src = Filled(59, 78, paper);
    Bitmap32 dst;
    ScaleRot(src, dst, 45);
    const int w = dst.Width();
    const int h = dst.Height();
    ASSERT_GT(w, 90);
    // Corners of the box lie outside the turned sheet.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
        EXPECT_EQ(dst.Pixel(x, y), ScaleRotFill);
    // Along the middle row: fill, a blended edge, solid paper, an edge, fill.
    const QRgb* row = dst.ScanLine(h / 2);
    int x = 0;
    while (x < w && row[x] == ScaleRotFill)
        ++x;
    int edge = 0;
    while (x < w && row[x] != paper) {
        EXPECT_EQ(qAlpha(row[x]), 255);
        // Between the fill (127, 127, 127) and the paper.
        EXPECT_GE(qRed(row[x]), 127);
        EXPECT_LE(qRed(row[x]), 200);
        EXPECT_GE(qGreen(row[x]), 30);
        EXPECT_LE(qGreen(row[x]), 127);
        ++x;
        ++edge;
    }
    EXPECT_GE(edge, 1);
    EXPECT_LE(edge, 4);
    int solid = 0;
    while (x < w && row[x] == paper) {
        ++x;
        ++solid;
    }
    EXPECT_GT(solid, w / 2);
}

// Bilinear sampling of a linear ramp is a ramp again: at 45 degrees each step
// along a Dst row moves 0.707 source pixels in x and in y, so red (2 per
// source column) and green (2 per source row) rise by 1 or 2 per pixel.
// Swapped or truncated weights would show as jumps or flat runs.
TEST(ScaleRot, SamplesBetweenPixelsAreInterpolated)
{
    Bitmap32 src(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            src.ScanLine(y)[x] = qRgb(2 * x + 20, 2 * y + 20, 50);
    Bitmap32 dst;
    ScaleRot(src, dst, 45);
    const int mid = dst.Height() / 2;
    const QRgb* row = dst.ScanLine(mid);
    for (int x = dst.Width() / 2 - 30; x < dst.Width() / 2 + 30; ++x) {
        const int red = qRed(row[x + 1]) - qRed(row[x]);
        const int green = qGreen(row[x + 1]) - qGreen(row[x]);
        EXPECT_TRUE(red == 1 || red == 2) << x << ": " << red;
        EXPECT_TRUE(green == 1 || green == 2) << x << ": " << green;
    }
}

TEST(ScaleRot, ResultReachesAPlatformBitmapOpaque)
{
    Bitmap32 src = Filled(8, 6, qRgb(10, 200, 30));
    Bitmap32 dst;
    ScaleRot(src, dst, 0);
    for (const TPixelFormat format : {TPixelFormat::Bit24, TPixelFormat::Bit32}) {
        TBitmap page(3, 3, format);
        dst.AssignTo(page);
        ASSERT_EQ(page.Width(), 7);
        ASSERT_EQ(page.Height(), 5);
        EXPECT_EQ(page.Canvas().Pixel(0, 0), RGBToColor(127, 127, 127));
        EXPECT_EQ(page.Canvas().Pixel(3, 3), RGBToColor(10, 200, 30));
        Bitmap32 back;
        back.Assign(page);
        EXPECT_EQ(back.Pixel(3, 3), qRgb(10, 200, 30));  // opaque again
    }
}

// --- Row kernels ------------------------------------------------------------------------

// The eight-wide kernel must give the plain kernel's bits: at every angle of
// the table, for sheets narrower and wider than eight pixels, in windows that
// start and end at every offset within a group of eight and cut the span at
// either end. Pixels of every colour and alpha exercise the blend on the fill.
struct KernelCase {
    int W;
    int H;
    float Alpha;
};

class WideKernel : public ::testing::TestWithParam<KernelCase> { };

TEST_P(WideKernel, MatchesThePlainKernel)
{
    if (!ProcessorHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    const KernelCase c = GetParam();
    Bitmap32 src(c.W, c.H);
    std::uint32_t seed = 12345;
    for (int y = 0; y < c.H; ++y)
        for (int x = 0; x < c.W; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Mostly opaque, as a page is, with runs of see-through samples.
            src.ScanLine(y)[x] = (seed >> 28) < 12 ? (seed | 0xFF000000u) : seed;
        }
    ScaleRotSampler plain;
    plain.SetKernel(&BilinearRowPlain);
    plain.Prepare(src, c.Alpha);
    ScaleRotSampler wide;
    wide.SetKernel(&BilinearRowAvx2);
    wide.Prepare(src, c.Alpha);
    const int w = plain.Width();
    ASSERT_EQ(wide.Width(), w);
    ASSERT_EQ(wide.Height(), plain.Height());

    std::vector<std::pair<int, int>> windows{{0, w}};
    for (int start = 0; start < 9 && start < w; ++start)
        for (const int length : {1, 7, 8, 9, 17, 31})
            windows.emplace_back(start, std::min(w, start + length));
    for (const int end : {w, w - 3})
        if (end > 0)
            windows.emplace_back(std::max(0, end - 21), end);
    std::vector<QRgb> expected(static_cast<size_t>(w));
    std::vector<QRgb> drawn(static_cast<size_t>(w));
    for (int y = 0; y < plain.Height(); ++y)
        for (const auto& [x0, x1] : windows) {
            plain.SampleRow(y, x0, x1, expected.data());
            wide.SampleRow(y, x0, x1, drawn.data());
            for (int x = 0; x < x1 - x0; ++x)
                ASSERT_EQ(drawn[x], expected[x]) << "row " << y << ", pixel " << x0 + x << " of " << x0 << ".." << x1;
        }
}

INSTANTIATE_TEST_SUITE_P(Angles, WideKernel,
    ::testing::Values(KernelCase{61, 47, 0}, KernelCase{61, 47, 0.5f}, KernelCase{61, 47, 17}, KernelCase{61, 47, 45},
        KernelCase{61, 47, -45}, KernelCase{61, 47, 89.9f}, KernelCase{61, 47, 90}, KernelCase{61, 47, 135},
        KernelCase{61, 47, -170}, KernelCase{61, 47, 180}, KernelCase{5, 4, 33.3f}, KernelCase{3, 90, -60},
        KernelCase{300, 7, 2.5f}));

}  // namespace
