/*
 * Checks line, box and ellipse objects built from short plan scripts. It covers hit testing and
 * sizing handles, bounds and regions, moving and resizing, the mapping between plan units and
 * control pixels, and the rendered pixels. Each test parses a script into a TCorvanPlan whose
 * Scale line fixes units per pixel, then reads objects from the plan's first layer. CheckHits runs
 * ContainsPoint and HandleAt over a table of points, and the drawing tests render the whole plan
 * to a bitmap and sample pixels.
 */
#include "PlanTestSupport.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// One plan unit is one control pixel.
struct ShapePlan {
    TCorvanPlan Plan;

    explicit ShapePlan(const char* script)
    {
        Plan.resize(100, 100);
        QStringList lines{QStringLiteral("Scale 100,100")};
        lines += ScriptLines(script);
        Plan.SetPlanStrings(lines);
    }
    // The index runs over the first layer's objects; the move test shows a nested child taking the
    // index right after its parent.
    [[nodiscard]] TPlanObject& Object(int index) const { return Plan.Layers()[0].Objects(index); }
};

struct HitCase {
    int x;
    int y;
    bool contains;
    int handle;  // 0: no handle
};

// The handle starts at 99, a value no case expects, so the third check proves HandleAt writes its
// out parameter on every call, 0 included when it returns false.
void CheckHits(const TPlanObject& object, std::initializer_list<HitCase> cases)
{
    for (const HitCase& c : cases) {
        auto handle = static_cast<SizingHandle>(99);
        EXPECT_EQ(object.ContainsPoint(c.x, c.y), c.contains) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(object.HandleAt(c.x, c.y, handle), c.handle != 0) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(static_cast<int>(handle), c.handle) << "(" << c.x << ", " << c.y << ")";
    }
}

}  // namespace

TEST(Shapes, LineHitToleranceIsLimitedByItsCornerRectangle)
{
    // Pen width 1: within 3 pixels of the line, but no further than 2
    // pixels beyond the corner rectangle of the two points.
    ShapePlan horizontal("Object Line\nX1=10\nY1=50\nX2=90\nY2=50\nEnd");
    // Along y=50 the band reaches 2 pixels either side, so (50,53) misses. Past the end at x=90 it
    // reaches x=92, where handle 5 also answers. Handle 1 covers 2 pixels off the start in both
    // axes, so (13,50) is on the line but on no handle.
    CheckHits(horizontal.Object(0),
        {
            {50, 52, true, 0},
            {50, 53, false, 0},
            {50, 48, true, 0},
            {92, 50, true, 5},
            {93, 50, false, 0},
            {10, 50, true, 1},
            {12, 52, true, 1},
            {13, 50, true, 0},
        });
    // Across the line x+y=100, (52,52) lies about 2.8 pixels off and hits, while (53,53) at about
    // 4.2 misses. Likewise (50,53) at about 2.1 hits and (50,55) at about 3.5 misses.
    ShapePlan diagonal("Object Line\nX1=90\nY1=10\nX2=10\nY2=90\nEnd");
    CheckHits(diagonal.Object(0),
        {
            {50, 50, true, 0}, {52, 52, true, 0}, {53, 53, false, 0}, {50, 53, true, 0}, {50, 55, false, 0},
            {90, 10, true, 3}, {10, 90, true, 7},  // right-to-left: the handles are 3 and 7
        });
    // A zero-length line with pen width 3 still hits (55,45), five pixels off in each axis, but
    // not (56,50), and its one point reports handle 3.
    ShapePlan point("Object Line\nX1=50\nY1=50\nX2=50\nY2=50\nPenWidth=3\nEnd");
    CheckHits(point.Object(0), {{55, 45, true, 0}, {56, 50, false, 0}, {50, 50, true, 3}});
}

TEST(Shapes, BoxHandlesCornersThenEdgeBands)
{
    ShapePlan box("Object Box\nX1=20\nY1=20\nX2=80\nY2=60\nEnd");
    // Corners report handles 2, 4, 6 and 8. Above the top edge the handle band reaches 4 pixels
    // while those points lie outside the box. Past the right, bottom and left edges, 2 pixels
    // still count as inside and 3 do not.
    CheckHits(box.Object(0),
        {
            {20, 20, true, 2},
            {80, 20, true, 4},
            {80, 60, true, 6},
            {20, 60, true, 8},
            {50, 17, false, 3},
            {50, 16, false, 3},
            {50, 15, false, 0},
            {82, 40, true, 5},
            {50, 62, true, 7},
            {18, 40, true, 1},
            {50, 40, true, 0},
            {83, 40, false, 0},
        });
    // Written upside down: the same area, but the side bands hold no point.
    ShapePlan inverted("Object Box\nX1=20\nY1=60\nX2=80\nY2=20\nEnd");
    // Handles follow the written corners, not the screen: with Y1=60 the edge at y=60 answers
    // handle 3, y=20 answers 7, and the corner (20,60) is handle 2.
    CheckHits(inverted.Object(0),
        {
            {80, 40, true, 0},
            {20, 40, true, 0},
            {50, 60, true, 3},
            {50, 20, true, 7},
            {20, 60, true, 2},
        });
}

TEST(Shapes, EllipseIsHitInsideItsShrunkRegionAndAtSideMidpoints)
{
    ShapePlan ellipse("Object Ellipse\nX1=20\nY1=20\nX2=80\nY2=60\nEnd");
    // The side midpoints report handles 1, 3, 5 and 7 although ContainsPoint is false there, as it
    // also is near the bounding corners (21,21) and (78,58).
    CheckHits(ellipse.Object(0),
        {
            {50, 40, true, 0},
            {21, 21, false, 0},
            {78, 58, false, 0},
            {50, 20, false, 3},
            {80, 40, false, 5},
            {50, 60, false, 7},
            {20, 40, false, 1},
        });
    EXPECT_TRUE(ellipse.Object(0).GetRegion().Contains(50, 22));
    EXPECT_FALSE(ellipse.Object(0).GetRegion().Contains(50, 19));
}

TEST(Shapes, BoundsGrowByHandleSizeAndHalfThePenWidth)
{
    ShapePlan box("Object Box\nX1=80\nY1=60\nX2=20\nY2=20\nPenWidth=5\nEnd");
    // Corners written in reverse are normalised first, so 20..80 by 20..60 with pen width 5 grows
    // by 4 on every side to 16, 16, 84, 64.
    EXPECT_EQ(box.Object(0).GetBounds(), TRect(16, 16, 84, 64));
    ShapePlan line("Object Line\nX1=10\nY1=10\nX2=20\nY2=30\nEnd");
    EXPECT_TRUE(line.Object(0).GetRegion().IsEmpty());  // a line clips its children to nothing
}

TEST(Shapes, MoveByShiftsTheObjectAndItsChildrenOnce)
{
    ShapePlan plan(R"(
Object Ellipse
  X1=10
  Y1=10
  X2=50
  Y2=50
Object Box
  X1=20
  Y1=20
  X2=30
  Y2=30
End
End
)");
    auto& ellipse = dynamic_cast<TPlanEllipse&>(plan.Object(0));
    auto& child = dynamic_cast<TPlanBox&>(plan.Object(1));
    // Both ellipse corners move by 10, and the nested box moves from 20..30 to 30..40, so the
    // child is shifted exactly once.
    ellipse.MoveBy(10, 0);
    EXPECT_EQ(ellipse.X1(), 20);
    EXPECT_EQ(ellipse.X2(), 60);
    EXPECT_EQ(ellipse.Y1(), 10);
    EXPECT_EQ(child.X1(), 30);
    EXPECT_EQ(child.X2(), 40);

    // ResizeBy moves only the second corner: X2 goes from 40 plus 5 to 45, Y2 from 30 minus 5 to
    // 25, and X1 keeps 30.
    child.ResizeBy(5, -5);
    EXPECT_EQ(child.X2(), 45);
    EXPECT_EQ(child.Y2(), 25);
    EXPECT_EQ(child.X1(), 30);
}

TEST(Shapes, PixelPointsAreTruncatedAndWrittenBackOnlyWhenChanged)
{
    // Scale 300 on a 100-pixel control: three plan units per pixel.
    TCorvanPlan plan;
    // At three units per pixel, X1=157 is 52.3 and X2=299 is 99.7; Y1=-8 is -2.7 and Y2=2 is 0.7.
    // All of them are truncated.
    plan.resize(100, 100);
    plan.SetPlanStrings(ScriptLines("Scale 300,300\nObject Box\nX1=157\nY1=-8\nX2=299\nY2=2\nEnd"));
    auto& box = dynamic_cast<TPlanBox&>(plan.Layers()[0].Objects(0));
    EXPECT_EQ(box.GetPoint1(), QPoint(52, -2));  // toward zero, not down
    EXPECT_EQ(box.GetPoint2(), QPoint(99, 0));
    box.SetPoint1(QPoint(52, 10));
    EXPECT_EQ(box.X1(), 157);  // same pixel: the plan value stays
    EXPECT_EQ(box.Y1(), 30);
    // The new y of 0 is the pixel Y2 already maps to, so Y2 keeps 2, while x 40 becomes 120.
    box.SetPoint2(QPoint(40, 0));
    EXPECT_EQ(box.X2(), 120);
    EXPECT_EQ(box.Y2(), 2);
}

namespace {

struct PixelCase {
    const char* name;
    const char* script;  // objects of a 20 x 20 plan painted on black
    std::vector<std::tuple<int, int, TColor>> pixels;
};

// In box edges, the outline of 2..8 lands on 2 and 7 while row and column 8 stay black. The line
// from x=2 to 10 inks 9 but not 10. In xor, the two white boxes cancel at (7,7). With inverted
// corners the gradient leaves (8,8) black while the outline still draws.
const PixelCase PixelCases[] = {
    {"box edges", "Object Box\nX1=2\nY1=2\nX2=8\nY2=8\nBrushStyle=0\nBrushColor=Red\nPenColor=Lime\nEnd",
        {{2, 2, clLime}, {7, 7, clLime}, {5, 5, clRed}, {8, 5, clBlack}, {5, 8, clBlack}}},
    {"line end pixel", "Object Line\nX1=2\nY1=5\nX2=10\nY2=5\nEnd",
        {{2, 5, clWhite}, {9, 5, clWhite}, {10, 5, clBlack}}},
    {"xor",
        "Object Box\nX1=0\nY1=0\nX2=10\nY2=10\nBrushStyle=0\nBrushColor=White\nEnd\n"
        "Object Box\nX1=5\nY1=5\nX2=15\nY2=15\nBrushStyle=0\nBrushColor=White\nPenMode=14\nEnd",
        {{7, 7, clBlack}, {12, 12, clWhite}, {2, 2, clWhite}}},
    {"not",
        "Object Box\nX1=0\nY1=0\nX2=10\nY2=10\nBrushStyle=0\nBrushColor=Red\nPenColor=Red\nEnd\n"
        "Object Box\nX1=5\nY1=5\nX2=15\nY2=15\nBrushStyle=0\nBrushColor=Red\nPenMode=3\nEnd",
        {{7, 7, static_cast<TColor>(0xFFFF00)}, {12, 12, clWhite}}},
    {"no operation", "Object Box\nX1=0\nY1=0\nX2=10\nY2=10\nBrushStyle=0\nBrushColor=White\nPenMode=2\nEnd",
        {{0, 0, clBlack}, {5, 5, clBlack}}},
    {"gradient",
        "Object Box\nX1=2\nY1=2\nX2=15\nY2=15\nGradientActive=1\nGradientStartColor=Red\n"
        "GradientEndColor=Red\nPenColor=Lime\nEnd",
        {{8, 8, clRed}, {2, 2, clLime}}},
    {"gradient with inverted corners",
        "Object Box\nX1=15\nY1=15\nX2=2\nY2=2\nGradientActive=1\n"
        "GradientStartColor=Red\nGradientEndColor=Red\nPenColor=Lime\nEnd",
        {{8, 8, clBlack}, {2, 2, clLime}}},
};

}  // namespace

// Each case gets a fresh 20 x 20 plan at Scale 20,20, so script units equal bitmap pixels.
TEST(Shapes, DrawsThePixelsOfTheCanvasRules)
{
    for (const PixelCase& c : PixelCases) {
        TCorvanPlan plan;
        plan.resize(20, 20);
        QStringList lines{QStringLiteral("Scale 20,20")};
        lines += ScriptLines(c.script);
        plan.SetPlanStrings(lines);
        const auto bitmap = plan.RenderToBitmap();
        for (const auto& [x, y, colour] : c.pixels)
            EXPECT_EQ(bitmap->Canvas().Pixel(x, y), colour) << c.name << " at " << x << "," << y;
    }
}

TEST(Shapes, HatchBrushPaintsEveryEighthRowOnly)
{
    TCorvanPlan plan;
    plan.resize(20, 20);
    plan.SetPlanStrings(ScriptLines(
        "Scale 20,20\nObject Box\nX1=0\nY1=0\nX2=20\nY2=20\nPenStyle=5\nBrushStyle=2\nBrushColor=Red\nEnd"));
    const auto bitmap = plan.RenderToBitmap();
    TCanvas& canvas = bitmap->Canvas();
    int redRows = 0;
    // Rows 0 to 15 are two eight-row periods, so exactly two red rows are expected. Comparing x=3
    // with x=12 shows each row is uniform.
    for (int y = 0; y < 16; ++y) {
        const TColor left = canvas.Pixel(3, y);
        EXPECT_EQ(canvas.Pixel(12, y), left) << "row " << y;
        EXPECT_TRUE(left == clRed || left == clBlack) << "row " << y;
        redRows += left == clRed ? 1 : 0;
    }
    EXPECT_EQ(redRows, 2);
}
