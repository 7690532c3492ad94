#include "PlanTestSupport.h"

#include "plan/SelectedObjectList.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

// A 40 x 40 plan, one unit per pixel, painted through its layers on grey.
struct CompositePlan {
    TCorvanPlan Plan;
    TBitmap Target{40, 40};

    explicit CompositePlan(const char* script)
    {
        Plan.resize(40, 40);
        Plan.SetColor(clGray);
        QStringList lines{QStringLiteral("Scale 40,40"), QStringLiteral("SetPenColor White")};
        lines += ScriptLines(script);
        Plan.SetPlanStrings(lines);
    }
    TCanvas& Paint()
    {
        Plan.PaintTo(Target.Canvas(), 40, 40);
        return Target.Canvas();
    }
    [[nodiscard]] TPlanObject& Object(int index) const { return Plan.Layers()[0].Objects(index); }
    [[nodiscard]] TPlanCompositeObject& Composite() const
    {
        for (TPlanObject* object : AllObjects(Plan))
            if (auto* composite = dynamic_cast<TPlanCompositeObject*>(object); composite && !object->Parent())
                return *composite;
        throw std::logic_error("no top-level composite");
    }
};

// A composite from (2, 2) to (38, 38) with three boxes inside.
constexpr const char* ThreeChildren = R"(
Object Composite
  X1=2
  Y1=2
  X2=38
  Y2=38
  SelectColor=Blue
  Object Box
    Name=A
    X1=4
    Y1=4
    X2=8
    Y2=8
  End
  Object Box
    Name=B
    X1=9
    Y1=4
    X2=13
    Y2=8
  End
  Object Box
    Name=C
    X1=4
    Y1=10
    X2=8
    Y2=14
  End
End
)";

// The colours along the top edge of the frame from (2, 2) to (38, 38): the
// dash is 18 pixels on and 6 off.
std::set<TColor> TopEdgeColours(const TCanvas& canvas)
{
    std::set<TColor> colours;
    for (int x = 2; x < 38; ++x)
        colours.insert(canvas.Pixel(x, 2));
    return colours;
}

QStringList ChildNames(const TPlanObject& parent)
{
    QStringList names;
    for (int i = 0; i < parent.ChildCount(); ++i)
        names.append(parent.GetChild(i)->Name());
    return names;
}

struct FrameCase {
    const char* name;
    const char* keys;  // property lines added to a composite from (2, 2) to (38, 38)
    bool dashed;  // otherwise the whole top edge is drawn in `ink`
    TColor ink;  // the white pen on grey, as its mode combines them
};

class CompositeFrame : public ::testing::TestWithParam<FrameCase> { };

}  // namespace

TEST_P(CompositeFrame, IsDashedInThePenColourAndNeverFilled)
{
    const FrameCase c = GetParam();
    const std::string script = std::string("Object Composite\nX1=2\nY1=2\nX2=38\nY2=38\n") + c.keys + "\nEnd";
    CompositePlan plan(script.c_str());
    const TCanvas& canvas = plan.Paint();

    const std::set<TColor> expected = c.dashed ? std::set<TColor>{c.ink, clGray} : std::set<TColor>{c.ink};
    EXPECT_EQ(TopEdgeColours(canvas), expected);
    EXPECT_EQ(canvas.Pixel(10, 10), clGray);  // inside: no fill
    EXPECT_EQ(canvas.Pixel(0, 0), clGray);
}

INSTANTIATE_TEST_SUITE_P(Composite, CompositeFrame,
    ::testing::Values(FrameCase{"SolidPen", "PenStyle=0", true, clWhite},
        FrameCase{"ClearPen", "PenStyle=5", true, clWhite},
        FrameCase{"SolidRedBrush", "BrushStyle=0\nBrushColor=Red", true, clWhite},
        FrameCase{"GradientIgnored", "GradientActive=1\nGradientStartColor=Red\nGradientEndColor=Red", true, clWhite},
        FrameCase{"SelectColorIgnored", "SelectColor=Red", true, clWhite},
        FrameCase{"XorPenMode", "PenMode=14", true, clGray ^ clWhite},
        FrameCase{"WidePenDrawnSolid", "PenWidth=3", false, clWhite}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Composite, DrawsEachChildOnceAfterItsFrame)
{
    // A child in xor mode would vanish if the layer drew it as well; a child
    // over the frame's corner hides the frame only when drawn after it.
    CompositePlan plan(R"(
Object Composite
  X1=2
  Y1=2
  X2=38
  Y2=38
  Object Box
    X1=8
    Y1=8
    X2=14
    Y2=14
    PenMode=14
    BrushStyle=0
    BrushColor=White
  End
  Object Box
    X1=0
    Y1=0
    X2=6
    Y2=6
    PenColor=Lime
    BrushStyle=0
    BrushColor=Lime
  End
End
)");
    const TCanvas& canvas = plan.Paint();
    EXPECT_EQ(canvas.Pixel(10, 10), clGray ^ clWhite);
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(canvas.Pixel(x, 2), clLime) << x;
    EXPECT_EQ(canvas.Pixel(2, 4), clLime);
}

TEST(Composite, SelectingSelectsEveryChildOnceAndNotTheComposite)
{
    CompositePlan plan(ThreeChildren);
    TPlanCompositeObject& composite = plan.Composite();
    TSelectedObjectList& selection = plan.Plan.SelectedObjects();

    composite.Select();
    EXPECT_TRUE(composite.Selected());
    ASSERT_EQ(selection.Count(), 3);
    EXPECT_EQ(selection.IndexOf(&composite), -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(composite.GetChild(i)->Selected()) << i;
        EXPECT_NE(selection.IndexOf(composite.GetChild(i)), -1) << i;
    }
    // Each child's Select raises it in its parent; selecting all of them in
    // order leaves the drawing order as it was, the last child current.
    EXPECT_EQ(ChildNames(composite), QStringList({"A", "B", "C"}));
    EXPECT_EQ(plan.Plan.CurrentObject(), composite.GetChild(2));

    composite.SetSelected(false);
    EXPECT_FALSE(composite.Selected());
    EXPECT_EQ(selection.Count(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(composite.GetChild(i)->Selected()) << i;

    composite.SetSelected(true);
    EXPECT_EQ(selection.Count(), 3);
    EXPECT_EQ(ChildNames(composite), QStringList({"A", "B", "C"}));
}

TEST(Composite, EmptyCompositeSelectsNothingElse)
{
    CompositePlan plan("Object Box\nX1=1\nY1=1\nX2=3\nY2=3\nEnd\nObject Composite\nX1=2\nY1=2\nX2=38\nY2=38\nEnd");
    TPlanCompositeObject& composite = plan.Composite();
    composite.Select();
    EXPECT_TRUE(composite.Selected());
    EXPECT_EQ(plan.Plan.SelectedObjects().Count(), 0);
    EXPECT_EQ(plan.Plan.CurrentObject(), nullptr);
    EXPECT_FALSE(plan.Object(0).Selected());

    // Only the frame is drawn, and no selection marks at its corners.
    const TCanvas& canvas = plan.Paint();
    EXPECT_EQ(canvas.Pixel(10, 10), clGray);
    EXPECT_EQ(canvas.Pixel(39, 39), clGray);
    EXPECT_EQ(canvas.Pixel(38, 38), clGray);
}

TEST(Composite, SelectColorReachesTheChildrenOnly)
{
    CompositePlan plan(ThreeChildren);
    TPlanCompositeObject& composite = plan.Composite();
    composite.SetSelectColor(clRed);
    EXPECT_EQ(plan.Paint().Pixel(4, 4), clRed);  // the first child's outline

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(composite.GetChild(i)->SelectColor(), clRed) << i;
    EXPECT_EQ(composite.SelectColor(), clBlue);
    composite.StoreProperties();
    EXPECT_EQ(composite.Properties().Value(u"SelectColor"), QStringLiteral("Blue"));
    EXPECT_EQ(TopEdgeColours(plan.Paint()), std::set<TColor>({clWhite, clGray}));  // the frame keeps its pen colour

    composite.ResetSelectColor();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(composite.GetChild(i)->SelectColor(), -1) << i;
    EXPECT_EQ(composite.SelectColor(), clBlue);
}

TEST(Composite, PenAndBrushReachEveryChildAndTheComposite)
{
    CompositePlan plan(ThreeChildren);
    TPlanCompositeObject& composite = plan.Composite();
    composite.GetChild(1)->SetSelectColor(clRed);
    TPen pen;
    pen.SetColor(clLime);
    pen.SetStyle(TPenStyle::Dot);
    TBrush brush;
    brush.SetColor(clYellow);
    brush.SetStyle(TBrushStyle::Solid);

    composite.SetPen(pen);
    composite.SetBrush(brush);
    for (const TPlanObject* object :
        {static_cast<TPlanObject*>(&composite), composite.GetChild(0), composite.GetChild(1), composite.GetChild(2)}) {
        EXPECT_EQ(object->Pen().Color(), clLime);
        EXPECT_EQ(object->Pen().Style(), TPenStyle::Dot);
        EXPECT_EQ(object->Brush().Color(), clYellow);
        EXPECT_EQ(object->SelectColor(), -1);  // SetPen clears a select colour
    }
    EXPECT_EQ(plan.Paint().Pixel(6, 6), clYellow);  // a child's interior
    EXPECT_EQ(plan.Paint().Pixel(16, 16), clGray);  // the composite's stays unfilled
}

TEST(Composite, IsWrittenWithItsChildrenNestedAndReadBackTheSame)
{
    CompositePlan plan(R"(
Object Composite
  X1=2
  Y1=2
  X2=38
  Y2=38
  Object Box
    X1=4
    Y1=4
    X2=8
    Y2=8
  End
  Object Composite
    X1=9
    Y1=9
    X2=17
    Y2=17
    Object Text
      X1=10
      Y1=10
      X2=16
      Y2=16
    End
  End
End
Object Line
  X1=0
  Y1=0
  X2=5
  Y2=5
End
)");
    const QStringList written = plan.Plan.PlanStrings();
    QStringList skeleton;
    for (const QString& line : written)
        if (line.trimmed().startsWith(QStringLiteral("Object ")) || line.trimmed() == QStringLiteral("End"))
            skeleton.append(line);
    EXPECT_EQ(skeleton,
        QStringList({
            "Object Composite",
            "  Object Box",
            "  End",
            "  Object Composite",
            "    Object Text",
            "    End",
            "  End",
            "End",
            "Object Line",
            "End",
        }));
    // Each object's own property lines come before its children's blocks.
    const auto box = written.indexOf(QStringLiteral("  Object Box"));
    EXPECT_TRUE(written.mid(1, box - 1).contains(QStringLiteral("  X2=38")));

    CompositePlan again("");
    again.Plan.SetPlanStrings(written);
    EXPECT_EQ(again.Plan.PlanStrings(), written);
    const TPlanCompositeObject& outer = again.Composite();
    ASSERT_EQ(outer.ChildCount(), 2);
    EXPECT_EQ(outer.GetChild(1)->ChildCount(), 1);
    EXPECT_EQ(outer.GetChild(1)->GetChild(0)->GetTypeName(), QStringLiteral("Text"));
}

TEST(Composite, CloneCopiesTheFrameWithoutChildren)
{
    CompositePlan plan(R"(
Object Composite
  Name=Group
  ID=7
  X1=2
  Y1=2
  X2=10
  Y2=10
  Object Box
    X1=4
    Y1=4
    X2=8
    Y2=8
  End
End
)");
    TPlanCompositeObject& composite = plan.Composite();
    auto& copy = dynamic_cast<TPlanCompositeObject&>(composite.Clone(nullptr));
    EXPECT_EQ(copy.ChildCount(), 0);
    EXPECT_EQ(composite.ChildCount(), 1);
    EXPECT_EQ(copy.X1(), 6);
    EXPECT_EQ(copy.Y2(), 14);
    EXPECT_TRUE(copy.Name().isEmpty());
    EXPECT_EQ(copy.ID(), 0);
}

TEST(Composite, ReadingStopsAtObjectsNestedTooDeeplyKeepingTheOuterOnes)
{
    // Painting, writing and deleting recurse into children: a book must not
    // be able to exhaust the stack by nesting blocks without end.
    const auto nested = [](int depth) {
        QStringList lines{QStringLiteral("Scale 40,40")};
        for (int i = 0; i < depth; ++i)
            lines += {QStringLiteral("Object Composite"), QStringLiteral("X2=30"), QStringLiteral("Y2=30")};
        return lines;
    };
    CompositePlan plan("");
    EXPECT_NO_THROW(plan.Plan.SetPlanStrings(nested(64)));
    EXPECT_EQ(AllObjects(plan.Plan).size(), 64u);

    EXPECT_THROW(plan.Plan.SetPlanStrings(nested(100000)), ECorvanPlanException);
    EXPECT_EQ(AllObjects(plan.Plan).size(), 64u);
    EXPECT_EQ(plan.Paint().Pixel(20, 0), clWhite);  // in the first dash, which starts at the top-right corner
    EXPECT_EQ(plan.Plan.PlanStrings().filter(QStringLiteral("Object Composite")).size(), 64);
}
