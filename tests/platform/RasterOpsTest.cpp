// Every pen mode on one background, for a pen line and for a filled interior;
// coverage masks painted by Qt.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/RasterOps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>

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

// RenderMask paints in 32 bits for speed; the mask must be exactly what
// painting the same calls straight into the 8-bit mask gives.
TEST(RenderMask, CoversWhatPaintingIntoTheMaskItselfCovers)
{
    struct Case {
        const char* name;
        QRect bounds;
        std::function<void(QPainter&)> draw;
    };
    const auto ellipse = [](QRectF box, int width) {
        return [=](QPainter& p) {
            QPainterPath path;
            path.addEllipse(box);
            p.strokePath(path, QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        };
    };
    const auto band = [](QPolygonF line, int width) {
        return [=](QPainter& p) {
            QPainterPath path;
            path.addPolygon(line);
            p.strokePath(path, QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        };
    };
    const Case cases[] = {
        {"small ellipse, pen 2", QRect(10, 20, 12, 9), ellipse(QRectF(11.5, 21.5, 8, 5), 2)},
        {"ellipse, pen 3", QRect(40, 30, 130, 90), ellipse(QRectF(42.5, 32.5, 124, 84), 3)},
        {"large circle, pen 7", QRect(-5, -5, 420, 420), ellipse(QRectF(3.5, 3.5, 400, 400), 7)},
        {"ellipse cut by its bounds", QRect(0, 0, 60, 40), ellipse(QRectF(-20.5, 10.5, 100, 70), 4)},
        {"zigzag band, pen 5", QRect(0, 0, 200, 120),
         band(QPolygonF({{5, 5}, {60, 110}, {100, 8.5}, {190, 100}}), 5)},
        {"filled ellipse", QRect(3, 3, 700, 500),
         [](QPainter& p) {
             QPainterPath path;
             path.addEllipse(QRectF(3, 3, 700, 500));
             p.fillPath(path, Qt::black);
         }},
    };
    for (const Case& c : cases) {
        const CoverageMask mask = RenderMask(c.bounds, c.draw);
        QImage direct(c.bounds.size(), QImage::Format_Alpha8);
        direct.fill(0);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.translate(-c.bounds.topLeft());
            c.draw(painter);
        }
        ASSERT_EQ(mask.Bounds(), c.bounds) << c.name;
        int covered = 0;
        int differing = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const bool expected = direct.constScanLine(y)[x] != 0;
                covered += expected;
                differing += expected != (mask.Bits.constScanLine(y)[x] != 0);
            }
        EXPECT_GT(covered, 0) << c.name;
        EXPECT_EQ(differing, 0) << c.name;
    }
}

}  // namespace
