#include "render/BookGeometry.h"

#include <gtest/gtest.h>

namespace {

struct TopLeftCase {
    QSize window;
    QSize spread;
    QPoint topLeft;
};
class CentredBookTopLeftTest : public ::testing::TestWithParam<TopLeftCase> { };

TEST_P(CentredBookTopLeftTest, CentresTheSpreadInTheWindow)
{
    const TopLeftCase c = GetParam();
    EXPECT_EQ(CentredBookTopLeft(c.window, c.spread), c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(Windows, CentredBookTopLeftTest,
    ::testing::Values(TopLeftCase{{1024, 767}, {800, 600}, {112, 83}}, TopLeftCase{{1024, 767}, {801, 601}, {111, 83}},
        // A book larger than the screen starts left of and above it.
        TopLeftCase{{640, 480}, {800, 600}, {-80, -60}}));

}  // namespace
