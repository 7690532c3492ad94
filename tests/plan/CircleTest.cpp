#include "PlanTestSupport.h"

#include "plan/objects/Circle.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <gtest/gtest.h>

namespace {

TPlanCircle& ReadCircle(TCorvanPlan& plan, int size, const char* scale, const char* body)
{
    plan.resize(size, size);
    QStringList lines{QString::fromLatin1(scale)};
    lines += ScriptLines("Object Circle");
    lines += ScriptLines(body);
    lines += QStringLiteral("End");
    plan.SetPlanStrings(lines);
    return dynamic_cast<TPlanCircle&>(plan.Layers()[0].Objects(0));
}

// First and last x (or y) of pen-coloured pixels along one row (or column).
std::pair<int, int> Span(const TBitmap& bitmap, bool row, int at, TColor colour)
{
    TCanvas& canvas = const_cast<TBitmap&>(bitmap).Canvas();
    const int n = row ? bitmap.Width() : bitmap.Height();
    int first = -1;
    int last = -1;
    for (int i = 0; i < n; ++i) {
        if ((row ? canvas.Pixel(i, at) : canvas.Pixel(at, i)) == colour) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

}  // namespace

TEST(Circle, RadiusFollowsTheHorizontalScaleOnly)
{
    // A 500 x 500 plan painted at 1000 x 500: the centre maps to (500, 250) and
    // the radius of 50 to 100 pixels in both directions.
    TCorvanPlan plan;
    ReadCircle(plan, 500, "Scale 500,500", "X=250\nY=250\nRadius=50\nPenColor=Red");
    TBitmap target(1000, 500);
    plan.PaintTo(target.Canvas(), 1000, 500);
    target.Canvas().Release();
    const auto [left, right] = Span(target, true, 250, clRed);
    const auto [top, bottom] = Span(target, false, 500, clRed);
    EXPECT_EQ(left, 400);
    EXPECT_EQ(right, 599);  // right and bottom edges excluded
    EXPECT_EQ(top, 150);
    EXPECT_EQ(bottom, 349);
}

TEST(Circle, InsideUpToTheRadiusAndTheRimRingIsStrict)
{
    struct Case {
        int x;
        int y;
        bool contains;
        bool onRim;
        int handle;
    };
    const Case cases[] = {
        {50, 50, true, false, 0},
        {70, 50, true, true, 5},  // exactly r away
        {71, 50, false, true, 5},  // r + 1: outside, still on the rim
        {72, 50, false, false, 0},  // r + 2: the ring is strict
        {50, 31, true, true, 3},
        {29, 50, false, true, 1},
        {50, 68, true, false, 0},  // r - 2: strict on the inside as well
        {64, 64, true, true, 6},  // quadrants between the squares
        {36, 36, true, true, 2},
        {64, 36, true, true, 4},
        {36, 64, true, true, 8},
    };
    TCorvanPlan plan;
    const TPlanCircle& circle = ReadCircle(plan, 100, "Scale 100,100", "X=50\nY=50\nRadius=20");
    for (const Case& c : cases) {
        auto handle = static_cast<SizingHandle>(99);
        EXPECT_EQ(circle.ContainsPoint(c.x, c.y), c.contains) << c.x << "," << c.y;
        EXPECT_EQ(circle.HandleAt(c.x, c.y, handle), c.onRim) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<int>(handle), c.handle) << c.x << "," << c.y;
    }
}

TEST(Circle, NegativeRadiusContainsNothing)
{
    TCorvanPlan plan;
    const TPlanCircle& circle = ReadCircle(plan, 100, "Scale 100,100", "X=50\nY=50\nRadius=-10");
    EXPECT_FALSE(circle.ContainsPoint(50, 50));
    EXPECT_EQ(circle.GetBounds(), TRect(40, 40, 60, 60));
}

TEST(Circle, ResizeByUsesDxAndCloneShiftsTheCentre)
{
    TCorvanPlan plan;
    TPlanCircle& circle = ReadCircle(plan, 100, "Scale 200,100", "X=50\nY=50\nRadius=20\nPenWidth=4");
    EXPECT_EQ(circle.GetPixelRadius(), 10);
    EXPECT_EQ(circle.GetBounds(), TRect(13, 38, 37, 62));  // no handle margin, half the pen
    circle.ResizeBy(5, 100);
    EXPECT_EQ(circle.Radius(), 25);
    circle.SetPixelRadius(30);
    EXPECT_EQ(circle.Radius(), 60);

    auto& copy = dynamic_cast<TPlanCircle&>(circle.Clone(nullptr));
    EXPECT_EQ(copy.X(), 54);
    EXPECT_EQ(copy.Y(), 54);
    EXPECT_EQ(copy.Radius(), 60);
}
