// Every pen mode on one background, for a pen line and for a filled interior;
// coverage masks painted by Qt; the direct paths against the masks they save.

#include "platform/drawing/RasterOps.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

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
    {TPenMode::Not, ~Background& Mask24},
    {TPenMode::Copy, PenColour},
    {TPenMode::NotCopy, ~PenColour& Mask24},
    {TPenMode::MergePenNot, (PenColour | ~Background) & Mask24},
    {TPenMode::MaskPenNot, PenColour & ~Background& Mask24},
    {TPenMode::MergeNotPen, (~PenColour | Background) & Mask24},
    {TPenMode::MaskNotPen, ~PenColour& Background& Mask24},
    {TPenMode::Merge, PenColour | Background},
    {TPenMode::NotMerge, ~(PenColour | Background) & Mask24},
    {TPenMode::Mask, PenColour& Background},
    {TPenMode::NotMask, ~(PenColour& Background) & Mask24},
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
        case Target::Bitmap32:
            bitmap = TBitmap(8, 8, TPixelFormat::Bit32);
            break;
        case Target::Bitmap24:
            bitmap = TBitmap(8, 8, TPixelFormat::Bit24);
            break;
        case Target::Pixmap:
            pixmap = QPixmap(8, 8);
            break;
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
    ::testing::Combine(
        ::testing::ValuesIn(ModeCases), ::testing::Values(Target::Bitmap32, Target::Bitmap24, Target::Pixmap)));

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

// RenderMask paints in 32 bits for speed, small masks on a canvas shared with
// larger ones; the mask must be exactly what painting the same calls
// straight into an 8-bit mask of its own size gives. The cases run in both
// orders, so that each small one is painted on a canvas that just fits it
// and on one left larger by the others.
TEST(RenderMask, CoversWhatPaintingIntoTheMaskItselfCovers)
{
    struct Case {
        std::string name;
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
    std::vector<Case> cases = {
        {"small ellipse, pen 2", QRect(10, 20, 12, 9), ellipse(QRectF(11.5, 21.5, 8, 5), 2)},
        {"ellipse, pen 3", QRect(40, 30, 130, 90), ellipse(QRectF(42.5, 32.5, 124, 84), 3)},
        {"large circle, pen 7", QRect(-5, -5, 420, 420), ellipse(QRectF(3.5, 3.5, 400, 400), 7)},
        {"ellipse cut by its bounds", QRect(0, 0, 60, 40), ellipse(QRectF(-20.5, 10.5, 100, 70), 4)},
        {"ellipse cut right and below", QRect(300, 200, 256, 256), ellipse(QRectF(400.5, 320.5, 300, 200), 4)},
        {"zigzag band, pen 5", QRect(0, 0, 200, 120), band(QPolygonF({{5, 5}, {60, 110}, {100, 8.5}, {190, 100}}), 5)},
        {"filled ellipse", QRect(3, 3, 700, 500),
            [](QPainter& p) {
                QPainterPath path;
                path.addEllipse(QRectF(3, 3, 700, 500));
                p.fillPath(path, Qt::black);
            }},
    };
    // Outlines and bands running out of their masks on the right and below,
    // as shapes do at the edges of a canvas: Qt's rasteriser settles the
    // pixels along those edges by where its clip lies.
    std::mt19937 random(20261216);
    const auto between = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 40; ++i) {
        const QRect bounds(between(0, 50), between(0, 50), between(20, 160), between(20, 160));
        const QPointF from(
            bounds.left() + between(0, bounds.width() / 2) + 0.5, bounds.top() + between(0, bounds.height() / 2) + 0.5);
        const QPointF to(bounds.right() + between(1, 60), bounds.bottom() + between(1, 60));
        const int width = between(2, 7);
        if (i % 2 == 0)
            cases.push_back({"cut ellipse " + std::to_string(i), bounds, ellipse(QRectF(from, to), width)});
        else
            cases.push_back({"cut band " + std::to_string(i), bounds, band(QPolygonF({from, to}), width)});
    }
    std::vector<const Case*> order;  // in order, then in reverse
    for (const Case& c : cases)
        order.push_back(&c);
    for (auto c = cases.rbegin(); c != cases.rend(); ++c)
        order.push_back(&*c);
    for (const Case* next : order) {
        const Case& c = *next;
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

// Random pixels, so that every pen mode's result shows.
QImage Noise(QSize size, QImage::Format format, std::mt19937& random)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | (random() & 0xFFFFFF));
    return image.convertToFormat(format);
}

std::string Describe(const QRect& box, int clip, int source, QImage::Format format)
{
    return "box " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " + std::to_string(box.width()) + "x"
        + std::to_string(box.height()) + ", clip " + std::to_string(clip) + ", source " + std::to_string(source)
        + ", format " + std::to_string(format);
}

// An interior painted straight from the ellipse's rows is exactly the
// interior painted through its fill mask: ellipses of every size, cut by the
// image's edges and by clip regions, in solid, hatched and pattern brushes
// and in modes that copy and that read the destination.
TEST(PaintEllipse, PaintsWhatItsFillMaskPaints)
{
    std::mt19937 random(20261214);
    const QSize device(80, 60);
    const QRect boxes[] = {
        {10, 10, 1, 1},
        {5, 7, 2, 9},
        {20, 12, 3, 3},
        {30, 20, 17, 11},
        {4, 40, 33, 4},
        {-15, -9, 60, 40},
        {50, 35, 45, 31},
        {-100, -100, 300, 260},
    };
    const QRegion clips[] = {
        QRegion(0, 0, device.width(), device.height()),
        QRegion(12, 8, 50, 37),
        QRegion(0, 0, device.width(), device.height()).subtracted(QRegion(25, 15, 30, 20, QRegion::Ellipse)),
    };
    const QImage pattern = Noise(QSize(8, 8), QImage::Format_RGB32, random);
    const PaintSource sources[] = {
        {TPenMode::Copy, 0xFF20C040},
        {TPenMode::Xor, 0xFF20C040},
        {TPenMode::Copy, 0xFF20C040, TBrushStyle::DiagCross},
        {TPenMode::NotXor, 0xFF8010F0, TBrushStyle::Horizontal},
        {TPenMode::Copy, 0xFF000000, TBrushStyle::Solid, &pattern},
        {TPenMode::MaskPenNot, 0xFF000000, TBrushStyle::Solid, &pattern},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888})
        for (const QRect& box : boxes) {
            const std::vector<EllipseRow> rows = EllipseRows(box);
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(box.height()));
            const CoverageMask fill = EllipseFillMask(box.intersected(QRect(QPoint(0, 0), device)), box);
            for (std::size_t c = 0; c < std::size(clips); ++c)
                for (std::size_t s = 0; s < std::size(sources); ++s) {
                    QImage throughMask = Noise(device, format, random);
                    QImage direct = throughMask.copy();
                    PaintMask(throughMask, RectsOf(clips[c]), fill, sources[s]);
                    PaintEllipse(direct, RectsOf(clips[c]), box, rows, sources[s]);
                    ASSERT_EQ(direct, throughMask) << Describe(box, int(c), int(s), format);
                }
        }
}

// Solid copies through a mask test sixteen bytes at a time: runs of every
// length at every alignment, covered bytes of any non-zero value.
TEST(PaintMask, SolidCopyPaintsExactlyTheCoveredPixels)
{
    std::mt19937 random(20261215);
    const QRect bounds(3, 2, 70, 40);
    CoverageMask mask = MakeMask(bounds);
    for (int y = 0; y < mask.Bits.height(); ++y) {
        uchar* row = mask.Bits.scanLine(y);
        bool covered = random() % 2;
        for (int x = 0; x < mask.Bits.width();) {
            const int end = std::min(x + static_cast<int>(random() % 20), mask.Bits.width());
            for (; x < end; ++x)
                row[x] = covered ? static_cast<uchar>(1 + random() % 255) : 0;
            covered = !covered;
        }
    }
    const QRegion clip = QRegion(0, 0, 80, 50).subtracted(QRegion(30, 0, 3, 50));
    constexpr QRgb Background = 0xFF102030;
    constexpr QRgb Colour = 0xFFE0C0A0;
    QImage image(80, 50, QImage::Format_RGB32);
    image.fill(Background);
    PaintMask(image, RectsOf(clip), mask, PaintSource{TPenMode::Copy, Colour});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool painted = mask.Covers(x, y) && clip.contains(QPoint(x, y));
            ASSERT_EQ(image.pixel(x, y), painted ? Colour : Background) << x << "," << y;
        }
}

}  // namespace
