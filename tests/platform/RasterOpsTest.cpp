// Every pen mode on one background, for a pen line and for a filled interior.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

constexpr TColor Background = 0x3C5A96;  // B=3C G=5A R=96
constexpr TColor PenColour = 0x0FF00F;
constexpr TColor Mask24 = 0xFFFFFF;

struct ModeCase {
    TPenMode mode;
    TColor expected;  // result over Background with PenColour
};

// Written out from the Windows binary raster operation definitions.
const ModeCase ModeCases[] = {
    {TPenMode::Black, 0},
    {TPenMode::White, Mask24},
    {TPenMode::Nop, Background},
    {TPenMode::Not, ~Background & Mask24},
    {TPenMode::Copy, PenColour},
    {TPenMode::NotCopy, ~PenColour & Mask24},
    {TPenMode::MergePenNot, (PenColour | ~Background) & Mask24},
    {TPenMode::MaskPenNot, PenColour & ~Background & Mask24},
    {TPenMode::MergeNotPen, (~PenColour | Background) & Mask24},
    {TPenMode::MaskNotPen, ~PenColour & Background & Mask24},
    {TPenMode::Merge, PenColour | Background},
    {TPenMode::NotMerge, ~(PenColour | Background) & Mask24},
    {TPenMode::Mask, PenColour & Background},
    {TPenMode::NotMask, ~(PenColour & Background) & Mask24},
    {TPenMode::Xor, PenColour ^ Background},
    {TPenMode::NotXor, ~(PenColour ^ Background) & Mask24},
};

// Where the canvas draws: bitmaps of both pixel formats, and a paint device
// that is not an image (as a widget is during its paint event).
enum class Target { Bitmap32, Bitmap24, Pixmap };

class PenModes : public ::testing::TestWithParam<std::tuple<ModeCase, Target>> {
protected:
    void SetUp() override
    {
        switch (std::get<1>(GetParam())) {
        case Target::Bitmap32: bitmap = TBitmap(8, 8, TPixelFormat::Bit32); break;
        case Target::Bitmap24: bitmap = TBitmap(8, 8, TPixelFormat::Bit24); break;
        case Target::Pixmap: pixmap = QPixmap(8, 8); break;
        }
        if (!pixmap.isNull())
            pixmapCanvas.SetDevice(&pixmap);
        canvas().Brush().SetColor(Background);
        canvas().FillRect(TRect(0, 0, 8, 8));
    }
    TCanvas& canvas() { return pixmap.isNull() ? bitmap.Canvas() : pixmapCanvas; }
    void ExpectPixel(int x, int y, TColor expected)
    {
        canvas().Release();
        const QImage image = pixmap.isNull() ? bitmap.Image() : pixmap.toImage();
        EXPECT_EQ(FromQRgb(image.pixel(x, y)), expected)
            << "mode " << static_cast<int>(std::get<0>(GetParam()).mode) << " at " << x << "," << y;
        EXPECT_EQ(qAlpha(image.pixel(x, y)), 255);
    }
    TBitmap bitmap;
    QPixmap pixmap;
    TCanvas pixmapCanvas;
};

TEST_P(PenModes, PenLineCombinesWithDestination)
{
    const ModeCase& c = std::get<0>(GetParam());
    canvas().Pen().SetColor(PenColour);
    canvas().Pen().SetMode(c.mode);
    canvas().MoveTo(1, 3);
    canvas().LineTo(6, 3);
    ExpectPixel(1, 3, c.expected);
    ExpectPixel(5, 3, c.expected);
    ExpectPixel(6, 3, Background);  // the end pixel is left out
    ExpectPixel(3, 4, Background);
}

TEST_P(PenModes, FilledInteriorUsesThePenModeToo)
{
    const ModeCase& c = std::get<0>(GetParam());
    canvas().Pen().SetStyle(TPenStyle::Clear);
    canvas().Pen().SetMode(c.mode);
    canvas().Brush().SetColor(PenColour);
    canvas().Rectangle(1, 1, 6, 6);  // clear pen: interior 1..4
    ExpectPixel(1, 1, c.expected);
    ExpectPixel(4, 4, c.expected);
    ExpectPixel(5, 5, Background);
}

INSTANTIATE_TEST_SUITE_P(AllModes, PenModes,
                         ::testing::Combine(::testing::ValuesIn(ModeCases),
                                            ::testing::Values(Target::Bitmap32, Target::Bitmap24, Target::Pixmap)));

TEST(PenModesOverlap, XorOutlineAndInteriorNeverCombineTwice)
{
    // Outline and interior are disjoint: with xor over white, pen pixels show
    // the pen colour inverted once and interior pixels the brush colour once.
    TBitmap bitmap(10, 10);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, 10, 10));
    canvas.Pen().SetMode(TPenMode::Xor);
    canvas.Pen().SetColor(clRed);
    canvas.Brush().SetColor(clBlue);
    canvas.Ellipse(0, 0, 10, 10);
    EXPECT_EQ(canvas.Pixel(5, 0), clWhite ^ clRed);
    EXPECT_EQ(canvas.Pixel(5, 5), clWhite ^ clBlue);
    EXPECT_EQ(canvas.Pixel(0, 0), clWhite);

    // A closed xor polyline puts its start pixel down once, not twice.
    const QPoint triangle[] = {{1, 1}, {8, 1}, {8, 8}, {1, 1}};
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, 10, 10));
    canvas.Polyline(triangle);
    EXPECT_EQ(canvas.Pixel(1, 1), clWhite ^ clRed);
}

}  // namespace
