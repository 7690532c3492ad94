/*
 * Tests the plan objects that hold a numbered point list (Polygon, PolyLine and TraceLine): how
 * they read points from script keys, cap the count, write the script back, compute bounds,
 * hit-test, grab and drag vertices, clone, and draw arrow heads. PointPlan builds a square plan
 * whose Scale line matches its pixel size and loads one script into it. Object then reaches into
 * the first layer for the object under test. PointsOf reads the points back through GetPoint, and
 * ExpectPixels compares rendered colours at given spots.
 */
#include "PlanTestSupport.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace {

// One plan unit is one control pixel.
struct PointPlan {
    // The plan that owns the parsed objects; Object reads from its first layer.
    TCorvanPlan Plan;

    // Resizes the plan to size by size, puts the Scale line ahead of the script's lines and loads
    // them, so a plan of 200 draws at 200 pixels with the same unit.
    explicit PointPlan(const char* script, int size = 100)
    {
        Plan.resize(size, size);
        QStringList lines{QStringLiteral("Scale %1,%1").arg(size)};
        lines += ScriptLines(script);
        Plan.SetPlanStrings(lines);
    }
    // A dynamic_cast to a reference throws std::bad_cast when the object is not a TPlanPolygon, so
    // a wrong type fails the test instead of being misread.
    [[nodiscard]] TPlanPolygon& Object(int index = 0) const
    {
        return dynamic_cast<TPlanPolygon&>(Plan.Layers()[0].Objects(index));
    }
};

// Reads indices 0 to PointCount()-1, so an object with no points yields an empty vector.
std::vector<QPoint> PointsOf(const TPlanPolygon& object)
{
    std::vector<QPoint> points;
    for (int i = 0; i < object.PointCount(); ++i)
        points.push_back(object.GetPoint(i));
    return points;
}

// A triangle, its second vertex at the top right.
const char* const Triangle = "Object Polygon\nPointCount=3\nX1=10\nY1=80\nX2=90\nY2=10\nX3=90\nY3=80\nEnd";

using Pixels = std::vector<std::tuple<int, int, TColor>>;

// EXPECT rather than ASSERT, so every wrong pixel is reported, each labelled with the case and its
// coordinates.
void ExpectPixels(TCanvas& canvas, const Pixels& pixels, const char* what)
{
    for (const auto& [x, y, colour] : pixels)
        EXPECT_EQ(canvas.Pixel(x, y), colour) << what << " at " << x << "," << y;
}

}  // namespace

// A missing or unreadable coordinate reads as 0. The first line of a key wins whatever its case.
// Lines past the count are ignored. A count that is not a number, negative or absent gives no
// points.
TEST(Polygons, PointsAreReadFromTheirKeysUpToTheCount)
{
    struct Case {
        const char* name;
        const char* script;
        std::vector<QPoint> points;
    };
    const Case cases[] = {
        {"triangle", Triangle, {{10, 80}, {90, 10}, {90, 80}}},
        {"missing Y2", "Object Polygon\nPointCount=3\nX1=1\nY1=2\nX2=3\nX3=5\nY3=6\nEnd", {{1, 2}, {0, 0}, {5, 6}}},
        {"unreadable X1", "Object PolyLine\nPointCount=2\nX1=a\nY1=2\nX2=3\nY2=4\nEnd", {{0, 0}, {3, 4}}},
        {"first line of a key wins, any case", "Object Polygon\nPointCount=1\nx1=7\nX1=8\ny1=9\nEnd", {{7, 9}}},
        {"lines beyond the count", "Object TraceLine\nPointCount=1\nX1=1\nY1=1\nX2=5\nY2=5\nEnd", {{1, 1}}},
        {"count not a number", "Object Polygon\nPointCount=three\nX1=1\nY1=1\nEnd", {}},
        {"negative count", "Object Polygon\nPointCount=-2\nX1=1\nY1=1\nEnd", {}},
        {"no count", "Object Polygon\nX1=1\nY1=1\nEnd", {}},
    };
    // Each case gets its own 100 by 100 plan, so no state carries over.
    for (const Case& c : cases) {
        PointPlan plan(c.script);
        EXPECT_EQ(PointsOf(plan.Object()), c.points) << c.name;
    }
}

// The block's own count is written back, so that its point lines beyond the
// cap still belong to it; a count set later is the one written.
TEST(Polygons, AnUntrustedCountIsCappedButWrittenBackAsGiven)
{
    // A count of 2000000000 is held at MaxPointCount, point 1 is still read, and the original text
    // is written back with the two-space indent.
    PointPlan plan("Object Polygon\nPointCount=2000000000\nX1=3\nY1=4\nEnd");
    TPlanPolygon& polygon = plan.Object();
    EXPECT_EQ(polygon.PointCount(), TPlanPolygon::MaxPointCount);
    EXPECT_EQ(polygon.GetPoint(0), QPoint(3, 4));
    EXPECT_TRUE(plan.Plan.PlanStrings().contains(QStringLiteral("  PointCount=2000000000")));
    // A negative count ends as 0, and 0 is what gets written.
    polygon.SetPointCount(-1);
    EXPECT_EQ(polygon.PointCount(), 0);
    EXPECT_TRUE(plan.Plan.PlanStrings().contains(QStringLiteral("  PointCount=0")));
}

TEST(Polygons, APolygonWithoutPointsHasNoBoundsIsNeverHitAndDrawsNothing)
{
    // The count "x" leaves the list empty; the red brush would show if anything were filled.
    PointPlan plan("Object Polygon\nPointCount=x\nBrushStyle=0\nBrushColor=Red\nEnd");
    const TPlanPolygon& polygon = plan.Object();
    EXPECT_TRUE(polygon.GetBounds().IsEmpty());
    SizingHandle handle = SizingHandle::None;
    EXPECT_FALSE(polygon.ContainsPoint(0, 0));
    EXPECT_FALSE(polygon.HandleAt(0, 0, handle));
    // Every third pixel is sampled, and ASSERT stops at the first non-black one instead of
    // flooding the report.
    const auto bitmap = plan.Plan.RenderToBitmap();
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(bitmap->Canvas().Pixel(x, y), clBlack) << x << "," << y;
}

TEST(Polygons, PointAccessOutsideTheListIsHarmless)
{
    PointPlan plan(Triangle);
    TPlanPolygon& polygon = plan.Object();
    // Indices -1 and 3 read as (-1,-1), and SetPoint(3, ...) on a three-point list changes
    // nothing.
    EXPECT_EQ(polygon.GetPoint(-1), QPoint(-1, -1));
    EXPECT_EQ(polygon.GetPoint(3), QPoint(-1, -1));
    polygon.SetPoint(3, QPoint(1, 1));
    polygon.SetPoint(1, QPoint(50, 20));
    EXPECT_EQ(PointsOf(polygon), (std::vector<QPoint>{{10, 80}, {50, 20}, {90, 80}}));
    // Growing the list adds a point at (0,0); shrinking drops the last ones.
    polygon.SetPointCount(4);
    EXPECT_EQ(polygon.GetPoint(3), QPoint(0, 0));
    polygon.SetPointCount(2);
    EXPECT_EQ(PointsOf(polygon), (std::vector<QPoint>{{10, 80}, {50, 20}}));
}

TEST(Polygons, KeysAreTheCountAndNumberedCoordinates)
{
    PointPlan plan(Triangle);
    // Accepted: the count in any case, X or Y followed by a signed number even past the count, and
    // Name. Rejected: a bare letter, a non-numeric suffix, another letter, or a longer word.
    const std::tuple<const char*, bool> cases[] = {
        {"PointCount", true},
        {"POINTCOUNT", true},
        {"X1", true},
        {"y12", true},
        {"X-3", true},
        {"Name", true},
        {"X", false},
        {"XA", false},
        {"Z1", false},
        {"PointCounts", false},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(plan.Object().IsPropertyName(QString::fromLatin1(key)), expected) << key;
}

TEST(Polygons, ScriptRoundTripKeepsLinesBeyondTheCount)
{
    // X3/Y3 lie beyond the count of 2. After changing point 0 they must still be written, in
    // order, after the new X1/Y1.
    PointPlan plan("Object PolyLine\nPointCount=2\nX1=1\nY1=2\nX2=3\nY2=4\nX3=5\nY3=6\nEnd");
    plan.Object().SetPoint(0, QPoint(10, 20));
    const QStringList written = plan.Plan.PlanStrings();
    const QStringList expected{QStringLiteral("  PointCount=2"), QStringLiteral("  X1=10"), QStringLiteral("  Y1=20"),
        QStringLiteral("  X2=3"), QStringLiteral("  Y2=4"), QStringLiteral("  X3=5"), QStringLiteral("  Y3=6")};
    // Other lines precede the object's block, so it is located by its count line; failures print
    // the whole script.
    const int start = written.indexOf(expected.front());
    ASSERT_GE(start, 0) << written.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(written.mid(start, expected.size()), expected) << written.join(QLatin1Char('\n')).toStdString();

    // Reloading the written lines into a fresh plan writes them back unchanged, keeps the PolyLine
    // type and reads only the two counted points.
    TCorvanPlan copy;
    copy.resize(100, 100);
    copy.SetPlanStrings(written);
    EXPECT_EQ(copy.PlanStrings(), written);
    const auto& line = dynamic_cast<const TPlanPolygon&>(copy.Layers()[0].Objects(0));
    EXPECT_EQ(line.GetTypeName(), QStringLiteral("PolyLine"));
    EXPECT_EQ(PointsOf(line), (std::vector<QPoint>{{10, 20}, {3, 4}}));
}

TEST(Polygons, BoundsHoldThePointsGrownByHalfThePenAndForTraceLinesTheDot)
{
    // Points span x 10..30 and y 5..20 with pen 5. The box is 8 = 10-2 and 3 = 5-2 on the low
    // sides, but 33 = 30+3 and 23 = 20+3 on the high sides.
    PointPlan polygon("Object Polygon\nPointCount=2\nX1=10\nY1=20\nX2=30\nY2=5\nPenWidth=5\nEnd");
    const TRect p = polygon.Object().GetBounds();
    EXPECT_EQ(std::make_tuple(p.Left, p.Top, p.Right, p.Bottom), std::make_tuple(8, 3, 33, 23));
    // With the same points and pen, the trace line's box reaches two further on each side: 6, 1,
    // 35, 25.
    PointPlan trace("Object TraceLine\nPointCount=2\nX1=10\nY1=20\nX2=30\nY2=5\nPenWidth=5\nEnd");
    const TRect t = trace.Object().GetBounds();
    EXPECT_EQ(std::make_tuple(t.Left, t.Top, t.Right, t.Bottom), std::make_tuple(6, 1, 35, 25));
}

TEST(Polygons, AStarIsHitInItsCentreButDrawnWithItUnfilled)
{
    // A five-point star drawn in crossing order. The hit test counts its centre (50,50) as inside,
    // but the painted fill leaves it black while an arm at (50,20) is red; (50,5) is the pen-drawn
    // top vertex.
    PointPlan star("Object Polygon\nPointCount=5\nX1=50\nY1=5\nX2=78\nY2=90\nX3=5\nY3=35\n"
                   "X4=95\nY4=35\nX5=22\nY5=90\nBrushStyle=0\nBrushColor=Red\nPenColor=Lime\nEnd");
    const TPlanPolygon& polygon = star.Object();
    EXPECT_TRUE(polygon.ContainsPoint(50, 50));
    EXPECT_TRUE(polygon.ContainsPoint(50, 20));
    EXPECT_FALSE(polygon.ContainsPoint(10, 80));
    const auto bitmap = star.Plan.RenderToBitmap();
    ExpectPixels(bitmap->Canvas(), {{50, 50, clBlack}, {50, 20, clRed}, {10, 80, clBlack}, {50, 5, clLime}}, "star");
}

TEST(Polygons, GradientFillsOnlyThePolygon)
{
    // Start and end are both red, so the gradient gives one known colour. (80,70) is inside,
    // (20,20) outside, and (90,50) lies on the lime right edge.
    PointPlan plan("Object Polygon\nPointCount=3\nX1=10\nY1=80\nX2=90\nY2=10\nX3=90\nY3=80\n"
                   "GradientActive=1\nGradientStartColor=Red\nGradientEndColor=Red\nPenColor=Lime\nEnd");
    const auto bitmap = plan.Plan.RenderToBitmap();
    ExpectPixels(bitmap->Canvas(), {{80, 70, clRed}, {20, 20, clBlack}, {90, 50, clLime}}, "gradient");
}

TEST(Polygons, PolyLinesAreHitNearASegmentOnly)
{
    // The same three points as a PolyLine have no closing edge. Hits reach 2 pixels from the
    // vertical segment (92 hits, 93 misses). (80,70) inside the shape and (50,80) on the missing
    // edge both miss.
    PointPlan plan("Object PolyLine\nPointCount=3\nX1=10\nY1=80\nX2=90\nY2=10\nX3=90\nY3=80\nEnd");
    const TPlanPolygon& line = plan.Object();
    const std::tuple<int, int, bool> cases[] = {
        {50, 45, true},
        {90, 50, true},
        {92, 50, true},
        {93, 50, false},
        {80, 70, false},
        {50, 80, false},
    };
    for (const auto& [x, y, hit] : cases)
        EXPECT_EQ(line.ContainsPoint(x, y), hit) << x << "," << y;
    // A polyline has an empty region and takes no children, while the polygon does take them.
    EXPECT_TRUE(line.GetRegion().IsEmpty());
    EXPECT_FALSE(line.AcceptsChildren());
    EXPECT_TRUE(PointPlan(Triangle).Object().AcceptsChildren());
}

TEST(Polygons, AVertexHandleIsGrabbedAndDraggedToItsNewPlace)
{
    PointPlan plan(Triangle);
    TPlanPolygon& polygon = plan.Object();
    // -1 means no vertex is grabbed, and ResizeTo then leaves every point where it is.
    EXPECT_EQ(polygon.GrabbedVertex(), -1);
    SizingHandle handle = SizingHandle::None;
    polygon.ResizeTo(QPoint(0, 0));  // no vertex grabbed yet
    EXPECT_EQ(polygon.GetPoint(0), QPoint(10, 80));

    // (92,12) is 2 pixels from the vertex at (90,10), so index 1 is grabbed.
    EXPECT_TRUE(polygon.HandleAt(92, 12, handle));
    EXPECT_EQ(handle, SizingHandle::Vertex);
    EXPECT_EQ(polygon.GrabbedVertex(), 1);
    handle = SizingHandle::None;
    // A miss leaves the handle untouched and keeps the earlier grab.
    EXPECT_FALSE(polygon.HandleAt(50, 50, handle));
    EXPECT_EQ(handle, SizingHandle::None);
    EXPECT_EQ(polygon.GrabbedVertex(), 1);

    polygon.ResizeTo(QPoint(60, 30));
    EXPECT_EQ(polygon.GetPoint(1), QPoint(60, 30));
    // Shrinking the list forgets a grabbed vertex beyond it.
    polygon.SetPointCount(1);
    EXPECT_EQ(polygon.GrabbedVertex(), -1);
}

TEST(Polygons, DragMoveAndCloneShiftEveryPoint)
{
    PointPlan plan(Triangle);
    TPlanPolygon& polygon = plan.Object();
    // StoreOrigin must come first; DragTo then shifts every point by the mouse offset from
    // MouseDownPoint, here (5,-5).
    polygon.StoreOrigin();
    polygon.DragTo(plan.Plan.MouseDownPoint() + QPoint(5, -5));
    EXPECT_EQ(PointsOf(polygon), (std::vector<QPoint>{{15, 75}, {95, 5}, {95, 75}}));
    polygon.MoveBy(-5, 5);
    EXPECT_EQ(PointsOf(polygon), (std::vector<QPoint>{{10, 80}, {90, 10}, {90, 80}}));
    EXPECT_TRUE(polygon.ContainsPoint(80, 70));
    // The clone's points sit 4 further right and down than the original's, and its hit test
    // follows them.
    const auto& copy = dynamic_cast<const TPlanPolygon&>(polygon.Clone(nullptr));
    EXPECT_EQ(copy.GetTypeName(), QStringLiteral("Polygon"));
    EXPECT_EQ(PointsOf(copy), (std::vector<QPoint>{{14, 84}, {94, 14}, {94, 84}}));
    EXPECT_TRUE(copy.ContainsPoint(92, 82));  // the pixel points moved too
}

TEST(Polygons, AClippedChildIsNotDraggedOutOfItsParent)
{
    // A triangle with corners (0,0), (50,0) and (0,50) holds a polyline child, and child clipping
    // is turned on.
    PointPlan plan("Object Polygon\nPointCount=3\nX1=0\nY1=0\nX2=50\nY2=0\nX3=0\nY3=50\n"
                   "Object PolyLine\nPointCount=2\nX1=10\nY1=10\nX2=20\nY2=10\nEnd\nEnd");
    plan.Plan.SetOptions(plan.Plan.Options() | TPlanOption::poChildrenClipping);
    TPlanPolygon& parent = plan.Object(0);
    ASSERT_EQ(parent.ChildCount(), 1);
    auto& child = dynamic_cast<TPlanPolygon&>(*parent.GetChild(0));
    child.StoreOrigin();
    const QPoint down = plan.Plan.MouseDownPoint();
    // An offset of (60,60) would put the first point at (70,70), outside the parent, so the points
    // stay put.
    child.DragTo(down + QPoint(60, 60));
    EXPECT_EQ(PointsOf(child), (std::vector<QPoint>{{10, 10}, {20, 10}}));
    child.DragTo(down + QPoint(20, 0));  // the first point stays inside
    EXPECT_EQ(PointsOf(child), (std::vector<QPoint>{{30, 10}, {40, 10}}));
}

TEST(Polygons, ArrowHeadsPointAlongTheirSegment)
{
    struct Case {
        const char* name;
        QPoint a;
        QPoint b;
        std::optional<ArrowHeadCorners> corners;
    };
    // The tip sits on b, and the two base corners lie 15 back along the segment and 5 to either
    // side. For "right", the base is at x 60-15 = 45, with y 50±5.
    const Case cases[] = {
        {"right", {10, 50}, {60, 50}, ArrowHeadCorners{QPoint(60, 50), QPoint(45, 55), QPoint(45, 45)}},
        {"left", {60, 50}, {10, 50}, ArrowHeadCorners{QPoint(10, 50), QPoint(25, 45), QPoint(25, 55)}},
        {"up", {50, 60}, {50, 10}, ArrowHeadCorners{QPoint(50, 10), QPoint(55, 25), QPoint(45, 25)}},
        {"down", {50, 10}, {50, 60}, ArrowHeadCorners{QPoint(50, 60), QPoint(45, 45), QPoint(55, 45)}},
        {"diagonal", {0, 100}, {60, 40}, ArrowHeadCorners{QPoint(60, 40), QPoint(53, 54), QPoint(47, 48)}},
        {"exactly the length", {10, 50}, {25, 50}, std::nullopt},
        {"no length", {10, 50}, {10, 50}, std::nullopt},
    };
    // A segment exactly 15 long or of zero length gets no head, so a head needs a segment longer
    // than 15.
    for (const Case& c : cases)
        EXPECT_EQ(ArrowHead(c.a, c.b, 15, 5, 100), c.corners) << c.name;
}

TEST(Polygons, TraceLinesDrawTheirDotAndArrowHeadsOnLongSegmentsOnly)
{
    struct Case {
        const char* name;
        const char* script;
        int size;  // the target's side: 100 is the plan's own size
        Pixels pixels;
    };
    // Segments of 15 get no arrow head, so (30,52) and (33,40) stay black. The start dot reaches
    // (18,50) but not (16,50).
    const Case cases[] = {
        {"short segments",
            "Object TraceLine\nPointCount=3\nX1=20\nY1=50\nX2=35\nY2=50\nX3=35\nY3=35\nPenColor=Lime\nEnd", 100,
            {{20, 50, clLime}, {18, 50, clLime}, {16, 50, clBlack}, {30, 50, clLime}, {30, 52, clBlack},
                {33, 40, clBlack}}},
        {"both ways", "Object TraceLine\nPointCount=3\nX1=10\nY1=50\nX2=80\nY2=50\nX3=10\nY3=50\nPenColor=Lime\nEnd",
            100, {{71, 52, clLime}, {72, 55, clBlack}, {18, 48, clLime}, {18, 45, clBlack}}},
        {"twice the size", "Object TraceLine\nPointCount=2\nX1=10\nY1=50\nX2=80\nY2=50\nPenColor=Lime\nEnd", 200,
            {{131, 100, clLime}, {132, 107, clLime}, {131, 111, clBlack}, {129, 103, clBlack}, {150, 103, clLime},
                {150, 106, clBlack}}},
    };
    for (const Case& c : cases) {
        PointPlan plan(c.script);
        // A black target of the case's size is filled here and painted into, so the plan scales to
        // it: at 200 the pixels for a 100 plan land at doubled coordinates.
        TBitmap bitmap(c.size, c.size);
        bitmap.Canvas().Brush().SetColor(clBlack);
        bitmap.Canvas().FillRect(TRect(0, 0, c.size, c.size));
        plan.Plan.PaintTo(bitmap.Canvas(), c.size, c.size);
        ExpectPixels(bitmap.Canvas(), c.pixels, c.name);
    }
}
