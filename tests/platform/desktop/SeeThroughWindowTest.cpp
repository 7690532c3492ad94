#include "platform/desktop/SeeThroughWindow.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QRgb Grey = 0xFF808080;

// '.' is the see-through grey, any other character an opaque pixel.
QImage FromSketch(const std::vector<std::string>& rows)
{
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x] == '.' ? Grey : (rows[y][x] == 'g' ? 0xFF808081 : 0xFF102030));
    return image;
}

struct MaskCase {
    const char* name;
    std::vector<std::string> sketch;
    int rects;  // rectangles after rows with equal runs are merged into bands
};

class OpaqueRegionTable : public ::testing::TestWithParam<MaskCase> { };

TEST_P(OpaqueRegionTable, CoversExactlyTheNonGreyPixels)
{
    const auto& c = GetParam();
    const QImage image = FromSketch(c.sketch);
    const QRegion region = TSeeThroughWindow::OpaqueRegion(image, Grey);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), c.sketch[y][x] != '.') << "at " << x << "," << y;
    EXPECT_EQ(region.rectCount(), c.rects);
}

INSTANTIATE_TEST_SUITE_P(Sketches, OpaqueRegionTable,
    ::testing::Values(MaskCase{"AllGrey", {"......", "......"}, 0}, MaskCase{"AllOpaque", {"######", "######"}, 1},
        // The book at rest: one rectangle however many rows it spans.
        MaskCase{"BookRectangle", {"......", ".####.", ".####.", ".####.", "......"}, 1},
        // The front cover: its left half is see-through.
        MaskCase{"CoverRightHalf", {"......", "...##.", "...##.", "......"}, 1},
        MaskCase{"TwoRunsOnARow", {"#..#.#", "#..#.#"}, 3},
        // A grey one step from the key colour is opaque.
        MaskCase{"NearGreyIsOpaque", {"..g..."}, 1}, MaskCase{"Staircase", {"#.....", "##....", "###..."}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Within an area, the region holds the same pixels as the whole image's
// region clipped to the area.
TEST(OpaqueRegion, AreaClipsTheWholeRegion)
{
    const QImage image = FromSketch({"#..#.#", ".####.", "..##..", "#....#"});
    const QRegion whole = TSeeThroughWindow::OpaqueRegion(image, Grey);
    for (const QRect area : {QRect(1, 1, 3, 2), QRect(0, 0, 6, 1), QRect(4, 2, 9, 9), QRect(8, 8, 2, 2)}) {
        SCOPED_TRACE(testing::Message() << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
        EXPECT_EQ(TSeeThroughWindow::OpaqueRegion(image, Grey, area), whole.intersected(area));
    }
}

// A turn frame changes a part of the image; the mask made from that part
// alone must equal the mask of the whole new image, including when the
// image before was all see-through.
TEST(SeeThroughWindow, MaskUpdatedWhereTheImageChangedMatchesTheWholeImage)
{
    QWidget window;
    TSeeThroughWindow seeThrough(window, Grey);
    ASSERT_FALSE(seeThrough.UsesAlpha());
    struct Frame {
        std::vector<std::string> Sketch;
        QRect Changed;
    };
    const Frame frames[] = {
        {{"......", "......", "......", "......"}, QRect(0, 0, 6, 4)},  // all see-through: a stand-in pixel
        {{"......", ".###..", ".###..", "......"}, QRect(1, 1, 3, 2)},
        {{"....#.", ".####.", ".##...", "......"}, QRect(2, 0, 3, 3)},  // a flap outside, a hole inside
        {{"......", ".###..", ".###..", "......"}, QRect(2, 0, 3, 3)},
    };
    for (const Frame& frame : frames) {
        const QImage image = FromSketch(frame.Sketch);
        seeThrough.UpdateMaskWithin(image, frame.Changed);
        const QRegion expected = TSeeThroughWindow::OpaqueRegion(image, Grey);
        EXPECT_EQ(window.mask(), expected.isEmpty() ? QRegion(0, 0, 1, 1) : expected) << frame.Sketch[0];
    }
}

// With a compositing manager the window is painted with the key colour made
// transparent, a band of rows at a time: every pixel of the area, across the
// bands' seams, must come out as converted from the whole image at once, and
// nothing outside the area may be touched.
TEST(SeeThroughWindow, KeyedTransparentPaintingMatchesTheWholeImageConverted)
{
    QImage shown(37, 150, QImage::Format_RGB32);  // taller than two bands
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            shown.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? Grey : qRgb(x * 6, y, (x ^ y) & 0xFF));
    constexpr QRgb Untouched = 0xFF402010;
    for (const QRect area : {QRect(0, 0, 37, 150), QRect(3, 60, 20, 70), QRect(30, 140, 20, 20), QRect(5, 5, 0, 9)}) {
        SCOPED_TRACE(testing::Message() << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
        QImage window(shown.size(), QImage::Format_ARGB32_Premultiplied);
        window.fill(Untouched);
        QImage band;
        {
            QPainter painter(&window);
            TSeeThroughWindow::PaintKeyedTransparent(painter, shown, area, Grey, band);
        }
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                const QRgb expected = !area.contains(x, y) ? Untouched : (p == Grey ? 0u : p | 0xFF000000u);
                wrong += window.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
