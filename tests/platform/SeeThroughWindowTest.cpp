#include "platform/SeeThroughWindow.h"

#include <QImage>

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

class OpaqueRegionTable : public ::testing::TestWithParam<MaskCase> {};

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

INSTANTIATE_TEST_SUITE_P(Sketches, OpaqueRegionTable, ::testing::Values(
    MaskCase{"AllGrey", {"......", "......"}, 0},
    MaskCase{"AllOpaque", {"######", "######"}, 1},
    // The book at rest: one rectangle however many rows it spans.
    MaskCase{"BookRectangle", {"......", ".####.", ".####.", ".####.", "......"}, 1},
    // The front cover: its left half is see-through.
    MaskCase{"CoverRightHalf", {"......", "...##.", "...##.", "......"}, 1},
    MaskCase{"TwoRunsOnARow", {"#..#.#", "#..#.#"}, 3},
    // A grey one step from the key colour is opaque.
    MaskCase{"NearGreyIsOpaque", {"..g..."}, 1},
    MaskCase{"Staircase", {"#.....", "##....", "###..."}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
