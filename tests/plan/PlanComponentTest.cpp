/*
 * Exercises the plan component through its public calls: a new TCorvanPlan's defaults, the scale
 * setters and update counter, the case-insensitive class registry and layer lookup, Clear, layer
 * deletion, raising the current object, and timer events. Most plans are built by passing script
 * lines to SetPlanStrings and are then inspected through Layers(), CurrentLayer(), CurrentObject()
 * and SelectedObjects(). Registrations go into the shared instance returned by
 * TPlanObjectInfoList::Instance(), not into a per-test registry. Timer tests run a local
 * QEventLoop with a ten-second single-shot quit, so a missing tick ends in a failed assertion.
 */
#include "PlanTestSupport.h"

#include "platform/desktop/TimerList.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A class only the tests register, to see which registration a lookup finds.
class TestShape : public TPlanBox {
public:
    // Only the type name differs from TPlanBox, so the dynamic_cast in the registry test can tell
    // which registered factory built the object.
    explicit TestShape(TPlanHost& owner) : TPlanBox(owner) { }
    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("TestShape"); }
};

}  // namespace

TEST(PlanComponent, NewPlanHasOneCurrentDefaultLayerAndTheDefaults)
{
    TCorvanPlan plan;
    ASSERT_EQ(plan.Layers().Count(), 1);
    const TPlanLayer& layer = plan.Layers()[0];
    EXPECT_EQ(layer.Name(), QStringLiteral("Default"));
    EXPECT_TRUE(layer.Visible());
    EXPECT_FALSE(layer.Locked());
    EXPECT_EQ(plan.CurrentLayer(), &layer);
    // Zero on both axes is the starting scale; the next test shows that zero and negative values
    // passed to the setters are ignored.
    EXPECT_EQ(plan.ScaleX(), 0);
    EXPECT_EQ(plan.ScaleY(), 0);
    // Three flags combined; the raw check below pins them to bits 0, 1 and 2.
    EXPECT_EQ(plan.Options(),
        TPlanOptions(TPlanOption::poAutoAnimate) | TPlanOption::poSavePictures | TPlanOption::poSaveStandardPictures);
    EXPECT_EQ(static_cast<unsigned>(plan.Options()), 0x07u);  // value n is bit n
    EXPECT_EQ(plan.SelectColor(), 0xC0C0C0);
    EXPECT_EQ(plan.Pen().Color(), 0xFFFFFF);
    EXPECT_EQ(plan.Pen().Width(), 1);
    EXPECT_EQ(plan.Brush().Color(), 0);
    EXPECT_EQ(plan.Brush().Style(), TBrushStyle::Solid);
    EXPECT_EQ(plan.Color(), 0);
    EXPECT_EQ(plan.Font().Color(), 0xFFFFFF);
    EXPECT_EQ(plan.PrintMargins().Left, 50);
    EXPECT_EQ(plan.PlanPrintMethod(), TPlanPrintMethod::ppMetafile);
}

TEST(PlanComponent, ScaleAndUpdateCounting)
{
    TCorvanPlan plan;
    // The first positive value is kept; 0 and -5 are refused, leaving X at 640 and Y at its
    // starting 0.
    plan.SetScaleX(640);
    plan.SetScaleX(0);
    plan.SetScaleY(-5);
    EXPECT_EQ(plan.ScaleX(), 640);
    EXPECT_EQ(plan.ScaleY(), 0);

    // An EndUpdate with no matching BeginUpdate leaves the count at 0 rather than taking it below
    // zero.
    plan.EndUpdate();
    EXPECT_EQ(plan.UpdateCount(), 0);
    // Two begins and one end leave 1, so updates nest as a counter, not as a flag.
    plan.BeginUpdate();
    plan.BeginUpdate();
    plan.EndUpdate();
    EXPECT_EQ(plan.UpdateCount(), 1);
}

TEST(PlanComponent, RegistryLookupIgnoresCaseAndPrefersTheLastRegistration)
{
    TPlanObjectInfoList& registry = TPlanObjectInfoList::Instance();
    // Box, Line and Ellipse are expected to be registered before any test runs; Arc is not, and a
    // trailing space defeats the match, so names are compared exactly apart from case.
    const TPlanObjectFactory box = registry.FindClass(QStringLiteral("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(registry.FindClass(QStringLiteral("box")), box);
    EXPECT_EQ(registry.FindClass(QStringLiteral("BOX")), box);
    EXPECT_EQ(registry.FindClass(QStringLiteral("Arc")), nullptr);
    EXPECT_EQ(registry.FindClass(QStringLiteral("Box ")), nullptr);
    EXPECT_NE(registry.FindClass(QStringLiteral("line")), nullptr);
    EXPECT_NE(registry.FindClass(QStringLiteral("ELLIPSE")), nullptr);

    // A later registration of the same word wins.
    registry.Register(QStringLiteral("TestShape"), &MakePlanObject<TPlanLine>);
    // The lowercase spelling replaces the TPlanLine factory registered just above; the script then
    // uses a third spelling, and the dynamic_cast shows the last registration was used.
    registry.Register(QStringLiteral("testshape"), &MakePlanObject<TestShape>);
    TCorvanPlan plan;
    plan.SetPlanStrings({QStringLiteral("Object TESTSHAPE"), QStringLiteral("End")});
    ASSERT_EQ(plan.Layers()[0].Count(), 1);
    EXPECT_NE(dynamic_cast<TestShape*>(&plan.Layers()[0].Objects(0)), nullptr);
}

TEST(PlanComponent, FindLayerIgnoresCaseAndTakesTheLowestIndex)
{
    TCorvanPlan plan;
    // The list is now Default, Top, TOP at indices 0 to 2, and "top" must resolve to index 1, not
    // 2.
    plan.Layers().Add(QStringLiteral("Top"));
    plan.Layers().Add(QStringLiteral("TOP"));
    EXPECT_EQ(plan.Layers().FindLayer(QStringLiteral("default")), &plan.Layers()[0]);
    EXPECT_EQ(plan.Layers().FindLayer(QStringLiteral("top")), &plan.Layers()[1]);
    EXPECT_EQ(plan.Layers().FindLayer(QStringLiteral("Default ")), nullptr);
    // Number() gives the layer's index in the list.
    EXPECT_EQ(plan.Layers()[2].Number(), 2);
}

TEST(PlanComponent, ClearLeavesOneEmptyDefaultLayerAndKeepsTheSettings)
{
    TCorvanPlan plan;
    // The script sets scale and pen width, adds layers A and B, one box and one standard picture,
    // so every part Clear should empty holds something.
    plan.SetPlanStrings(ScriptLines(R"(
Scale 300,200
SetLineWidth 3
NewLayer A,1,0
NewLayer B,0,1
Object Box
End
StandardPicture Logo,Bitmap,0,00
)"));
    // Selecting the box also makes it current, so the checks below see Clear drop both the
    // selection and the current object.
    plan.Layers()[0].Objects(0).Select();
    plan.Clear();
    ASSERT_EQ(plan.Layers().Count(), 1);
    EXPECT_EQ(plan.Layers()[0].Name(), QStringLiteral("Default"));
    EXPECT_EQ(plan.Layers()[0].Count(), 0);
    EXPECT_EQ(plan.CurrentLayer(), &plan.Layers()[0]);
    EXPECT_EQ(plan.CurrentObject(), nullptr);
    EXPECT_EQ(plan.SelectedObjects().Count(), 0);
    EXPECT_EQ(plan.StandardPictureCount(), 0);
    EXPECT_TRUE(plan.PlanLines().isEmpty());
    // Scale and pen width came from the script yet survive Clear, so they count as settings rather
    // than content.
    EXPECT_EQ(plan.ScaleX(), 300);
    EXPECT_EQ(plan.Pen().Width(), 3);
}

TEST(PlanComponent, DeletingTheCurrentLayerLeavesNoDanglingLayer)
{
    TCorvanPlan plan;
    plan.Layers().Add(QStringLiteral("Second"));
    // Index 0 is the current Default layer; after deleting it CurrentLayer must be null, not a
    // pointer to the removed layer.
    plan.Layers().Delete(0);
    EXPECT_EQ(plan.CurrentLayer(), nullptr);
    // New objects fall back to the first layer left.
    TPlanBox& box = CreatePlanObject<TPlanBox>(plan);
    EXPECT_EQ(box.Layer(), &plan.Layers()[0]);
    EXPECT_EQ(plan.CurrentLayer(), &plan.Layers()[0]);
}

TEST(PlanComponent, SetCurrentObjectRaisesItWithinTheCurrentLayerAndItsParent)
{
    TCorvanPlan plan;
    // Initially the layer lists box, line, ellipse, and the box's children are line then ellipse.
    plan.SetPlanStrings(ScriptLines(R"(
Object Box
Object Line
End
Object Ellipse
End
End
)"));
    TPlanLayer& layer = plan.Layers()[0];
    TPlanObject& box = layer.Objects(0);
    TPlanObject& line = layer.Objects(1);
    // Making the line current moves it to the end of both lists: layer index 1 becomes 2 and child
    // index 0 becomes 1.
    plan.SetCurrentObject(&line);
    EXPECT_EQ(&layer.Objects(2), &line);
    EXPECT_EQ(box.GetChild(1), &line);

    // Locking the layer of the current object deselects it, keeping the reference.
    line.Select();
    layer.SetLocked(true);
    EXPECT_FALSE(line.Selected());
    EXPECT_EQ(plan.CurrentObject(), &line);
}

TEST(PlanComponent, TimerEventsFireOnTheUserInterfaceThreadByHandle)
{
    TCorvanPlan plan;
    QEventLoop loop;
    std::vector<int> fired;
    QThread* thread = nullptr;
    int second = 0;
    // The 1 ms event records its thread and removes itself by handle 1 on its first tick, so it
    // may fire only once.
    const int first = plan.AddTimerEvent(1, true, [&] {
        thread = QThread::currentThread();
        fired.push_back(1);
        // Deleting the running event from its own handler is safe.
        plan.DeleteTimerEvent(1);
    });
    // The 5 ms event ends the loop only after event 1 has fired, so the loop cannot stop before
    // the self-deleting handler has run.
    second = plan.AddTimerEvent(5, true, [&] {
        fired.push_back(2);
        if (std::count(fired.begin(), fired.end(), 1) > 0)
            loop.quit();
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_NE(plan.TimerEvent(second), nullptr);
    EXPECT_EQ(plan.TimerEvent(second)->Interval(), 5);
    EXPECT_EQ(plan.TimerEvent(7), nullptr);
    plan.DeleteTimerEvent(7);  // unknown handles are ignored

    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // only a guard against hanging
    loop.exec();
    // The handler ran on the thread that called exec, and exactly one 1 in fired shows the
    // self-delete stopped later ticks.
    EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 1), 1);
    EXPECT_EQ(plan.TimerEvent(first), nullptr);

    // Handles keep counting up after deletions.
    plan.DeleteTimerEvent(second);
    // Handles 1 and 2 are gone, yet the next handle is 3, so handles are not reused.
    EXPECT_EQ(plan.AddTimerEvent(10, true, [] {}), 3);
}

TEST(PlanComponent, DestroyingAPlanWithBlinkingObjectsStopsTheirTimers)
{
    QEventLoop loop;
    {
        TCorvanPlan plan;
        // A box with a child line gives two objects, and blinking both puts two timers in
        // plan.Timers().
        plan.SetPlanStrings({QStringLiteral("Object Box"), QStringLiteral("Object Line"), QStringLiteral("End"),
            QStringLiteral("End")});
        for (TPlanObject* object : AllObjects(plan))
            object->StartBlink(1);
        ASSERT_EQ(plan.Timers().Count(), 2);
    }
    // Ticks that were due must find nothing to call.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    // The test has no assertion after this; it passes if ticks that were already due run without
    // touching the destroyed plan.
    loop.exec();
}
