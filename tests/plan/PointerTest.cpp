/*
 * Tests drive a TCorvanPlan with real Qt mouse events sent through QApplication::sendEvent, and
 * check hit testing, the order of host notifications, selection, dragging, handle resizing and
 * pointer shapes. The Pointer fixture records every host callback as a string in Calls, so a test
 * can compare the whole sequence at once. Load clears Calls after loading, so only pointer traffic
 * is compared. Each script is plan text led by a Scale 100,100 line on a 100 x 100 plan. Further
 * tests cover handlers that throw and a handler that loads a new page while an event is being
 * handled.
 */
#include "PlanTestSupport.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <vector>

// Readable failure messages for the recorded calls and stored values.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The pointer handlers, reachable for the cases Qt's event delivery cannot
// show (an error raised inside a handler would end in a message box).
class PointerPlan : public TCorvanPlan {
public:
    using TCorvanPlan::MouseUp;
};

// A 100 x 100 plan, one unit per pixel, driven by real Qt mouse events. Every
// notification the host can receive is recorded as "Event" or "Event name".
class Pointer : public ::testing::Test {
protected:
    // Object notifications record the object's name as well, so a sequence shows which of two
    // overlapping objects was entered or left.
    Pointer()
    {
        Plan.resize(100, 100);
        Plan.OnMouseDown = [this](TCorvanPlan&, Qt::MouseButton, TShiftState, int, int) { Record("MouseDown"); };
        Plan.OnMouseMove = [this](TCorvanPlan&, Qt::MouseButton, TShiftState, int, int) { Record("MouseMove"); };
        Plan.OnMouseUp = [this](TCorvanPlan&, Qt::MouseButton, TShiftState, int, int) { Record("MouseUp"); };
        Plan.OnDblClick = [this](TCorvanPlan&) { Record("DblClick"); };
        Plan.OnObjectMouseEnter = [this](TCorvanPlan&, TPlanObject& o) { Record("Enter", &o); };
        Plan.OnObjectMouseLeave = [this](TCorvanPlan&, TPlanObject& o) { Record("Leave", &o); };
        Plan.OnObjectMouseMove = [this](TCorvanPlan&, TPlanObject& o) { Record("Move", &o); };
        Plan.OnObjectDblClick = [this](TCorvanPlan&, TPlanObject& o) { Record("DblClick", &o); };
        Plan.OnObjectClick
            = [this](TCorvanPlan&, TPlanObject& o, Qt::MouseButton, TShiftState, int, int) { Record("Click", &o); };
    }

    // The script's lines follow the Scale line. Calls is emptied after loading, so a test sees
    // only what its own pointer events cause.
    void Load(const char* script, bool readOnly)
    {
        Plan.SetReadOnly(readOnly);
        QStringList lines{QStringLiteral("Scale 100,100")};
        lines += ScriptLines(script);
        Plan.SetPlanStrings(lines);
        Calls.clear();
    }

    // Local and window positions are the same point because the event is sent straight to the plan
    // widget.
    void Send(
        QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers keys)
    {
        QMouseEvent event(type, QPointF(x, y), QPointF(x, y), button, held, keys);
        QApplication::sendEvent(&Plan, &event);
    }
    void Move(int x, int y, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, x, y, Qt::NoButton, held, keys);
    }
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // A press lists its own button among those held; the matching release below lists none.
        Send(QEvent::MouseButtonPress, x, y, button, button, keys);
    }
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, keys);
    }
    // Moves before pressing, because a press is hit-tested where the pointer last moved, not where
    // the press lands.
    void Click(int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Move(x, y, Qt::NoButton, keys);
        Press(x, y, Qt::LeftButton, keys);
        Release(x, y, Qt::LeftButton, keys);
    }
    // Presses at `from`, moves to `to` with the left button held, releases there.
    void Drag(QPoint from, QPoint to)
    {
        Move(from.x(), from.y());
        Press(from.x(), from.y());
        Move(to.x(), to.y(), Qt::LeftButton);
        Release(to.x(), to.y());
    }

    // Throws instead of returning, so a missing name fails the test at once rather than handing
    // back an invalid reference.
    [[nodiscard]] TPlanObject& Named(const QString& name) const
    {
        for (TPlanObject* object : AllObjects(Plan))
            if (object->Name() == name)
                return *object;
        throw std::logic_error("no such object");
    }
    // The name of the object the plan reports under the pointer, "-" for none.
    [[nodiscard]] QString UnderCursor() const
    {
        // ObjectAtCursor also reports the handle under the pointer; only the object is used here.
        SizingHandle handle = SizingHandle::None;
        const TPlanObject* object = Plan.ObjectAtCursor(handle);
        return object ? object->Name() : QStringLiteral("-");
    }
    [[nodiscard]] QStringList SelectedNames() const
    {
        QStringList names;
        for (int i = 0; i < Plan.SelectedObjects().Count(); ++i)
            names << Plan.SelectedObjects().Items(i)->Name();
        // Sorted so that comparisons do not depend on the order in which objects were selected.
        names.sort();
        return names;
    }

    // Records "Event" or "Event name", the form the expected sequences are written in.
    void Record(const char* event, const TPlanObject* object = nullptr)
    {
        Calls.push_back(
            object ? QStringLiteral("%1 %2").arg(QLatin1String(event), object->Name()) : QString::fromLatin1(event));
    }

    // A PointerPlan, so tests can call MouseUp directly as well as through events.
    PointerPlan Plan;
    std::vector<QString> Calls;
};

//  A: 10..60 red, B: 40..90 green; they overlap in 40..60.
constexpr char Overlapping[] = R"(
Object Box
  Name=A
  X1=10
  Y1=10
  X2=60
  Y2=60
  BrushStyle=0
  BrushColor=255
End
Object Box
  Name=B
  X1=40
  Y1=40
  X2=90
  Y2=90
  BrushStyle=0
  BrushColor=65280
End
)";

}  // namespace

// --- Hit testing ------------------------------------------------------------------------

TEST_F(Pointer, OverlapReportsTheLaterObjectUntilAClickRaisesTheEarlierOne)
{
    // At the overlap the later object, B, is reported, and the rendered pixel is B's lime fill.
    Load(Overlapping, true);
    Move(50, 50);
    EXPECT_EQ(UnderCursor(), QStringLiteral("B"));
    EXPECT_EQ(Plan.RenderToBitmap()->Canvas().Pixel(50, 50), clLime);

    Click(20, 20);  // A alone
    Move(50, 50);
    EXPECT_EQ(UnderCursor(), QStringLiteral("A"));
    // The click makes A current and raises it: it is now reported at the overlap and drawn over B
    // there.
    EXPECT_EQ(Plan.CurrentObject(), &Named(QStringLiteral("A")));
    EXPECT_EQ(Plan.RenderToBitmap()->Canvas().Pixel(50, 50), clRed);
}

TEST_F(Pointer, ObjectsOfAnotherLayerAreNeverReportedEvenOnTop)
{
    Load(R"(
NewLayer Back,1,0
NewLayer Front,1,0
Object Box
  Name=Low
  Layer=0
  X1=10
  Y1=10
  X2=90
  Y2=90
End
Object Box
  Name=High
  Layer=1
  X1=30
  Y1=30
  X2=70
  Y2=70
End
)",
        true);
    // Layer 0 (Back) is current after loading, so only Low can be hit, even where High covers it.
    ASSERT_EQ(Plan.CurrentLayer(), &Plan.Layers()[0]);
    Move(50, 50);
    Press(50, 50);
    Release(50, 50);
    Move(95, 95);
    // Moving off to (95, 95) reports Leave Low; High never appears.
    EXPECT_EQ(Calls,
        (std::vector<QString>{
            "MouseMove", "Enter Low", "Move Low", "MouseDown", "Click Low", "MouseUp", "MouseMove", "Leave Low"}));

    // With Front current, (20, 20) lies only inside Low, which is on a layer that is no longer
    // current.
    Plan.SetCurrentLayer(&Plan.Layers()[1]);
    Move(20, 20);  // only Low is there
    EXPECT_EQ(UnderCursor(), QStringLiteral("-"));
}

// Each case runs on both a read-only and an editable plan, and the plan's own flag never changes
// the result.
TEST_F(Pointer, HiddenObjectsAreHitUnlessAlsoReadOnly)
{
    struct Case {
        const char* keys;
        bool hit;
    };
    const Case cases[] = {
        {"Visible=0\nReadOnly=0", true},
        {"Visible=0\nReadOnly=1", false},
        {"Visible=1\nReadOnly=1", true},
    };
    for (const Case& c : cases) {
        // The object covers 10..90, so (50, 50) is inside it in every case.
        const QByteArray script = QByteArray("Object Box\nName=O\nX1=10\nY1=10\nX2=90\nY2=90\n") + c.keys + "\nEnd";
        for (const bool readOnlyPlan : {true, false}) {
            Load(script.constData(), readOnlyPlan);
            Move(50, 50);
            EXPECT_EQ(UnderCursor(), c.hit ? QStringLiteral("O") : QStringLiteral("-")) << c.keys;
            // A last call of "Move O" shows the object was notified, not only reported.
            const bool entered = !Calls.empty() && Calls.back() == QStringLiteral("Move O");
            EXPECT_EQ(entered, c.hit) << c.keys;
        }
    }
}

TEST_F(Pointer, HiddenCurrentLayerHasNoObjectAnywhere)
{
    Load(Overlapping, true);
    Plan.CurrentLayer()->SetVisible(false);
    for (const QPoint p : {QPoint(20, 20), QPoint(50, 50), QPoint(80, 80)}) {
        Move(p.x(), p.y());
        EXPECT_EQ(UnderCursor(), QStringLiteral("-"));
    }
    // Only plain host moves arrive: nothing is entered on a hidden layer.
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "MouseMove", "MouseMove"}));
}

TEST_F(Pointer, APressIsTestedWhereThePointerLastMoved)
{
    Load(Overlapping, true);
    Press(20, 20);  // no move yet: tested at (0, 0)
    EXPECT_EQ(Plan.CurrentObject(), nullptr);
    Release(20, 20);

    // The press at (20, 20) is tested at (80, 80), where the pointer last moved, and so lands on
    // B.
    Move(80, 80);
    Press(20, 20);
    EXPECT_EQ(Plan.CurrentObject(), &Named(QStringLiteral("B")));
    Release(20, 20);
}

// --- Notifications ----------------------------------------------------------------------

TEST_F(Pointer, NotificationsComeInTheHostsOrder)
{
    Load(Overlapping, true);
    Move(20, 20);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Enter A", "Move A"}));

    Calls.clear();
    Move(21, 21);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Move A"}));

    Calls.clear();
    Press(21, 21);
    Release(21, 21);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseDown", "Click A", "MouseUp"}));

    Calls.clear();
    // Entering B at once after leaving A shows that no empty space lies between the two.
    Move(80, 80);  // straight from A onto B
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Leave A", "Enter B", "Move B"}));

    Calls.clear();
    // (95, 5) lies outside both boxes.
    Move(95, 5);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Leave B"}));

    Calls.clear();
    // Qt delivers press, release, double-click, release. The double-click event counts as a second
    // MouseDown and raises the object's DblClick before the host's; the release after it reports
    // Click B again.
    Move(80, 80);
    Send(QEvent::MouseButtonPress, 80, 80, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, 80, 80, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Send(QEvent::MouseButtonDblClick, 80, 80, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, 80, 80, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Calls,
        (std::vector<QString>{"MouseMove", "Enter B", "Move B", "MouseDown", "Click B", "MouseUp", "MouseDown",
            "DblClick B", "DblClick", "Click B", "MouseUp"}));
}

TEST_F(Pointer, AFailingLeaveHandlerStillLetsTheNextObjectBeEntered)
{
    Load(Overlapping, true);
    // Throws after recording, to show that a failing Leave does not stop B from being entered or
    // from becoming the last object under the pointer.
    Plan.OnObjectMouseLeave = [this](TCorvanPlan&, TPlanObject& o) {
        Record("Leave", &o);
        throw std::runtime_error("leave failed");
    };
    Move(20, 20);
    Calls.clear();
    Move(80, 80);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Leave A", "Enter B", "Move B"}));
    EXPECT_EQ(Plan.LastObjectUnderCursor(), &Named(QStringLiteral("B")));
}

TEST_F(Pointer, EveryButtonsReleaseReachesTheHost)
{
    Load(Overlapping, true);
    // (95, 5) is empty space, so each button gives exactly one MouseDown and one MouseUp.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        Calls.clear();
        Press(95, 5, button);
        Release(95, 5, button);
        EXPECT_EQ(Calls, (std::vector<QString>{"MouseDown", "MouseUp"})) << button;
    }
    // Also when the click handler fails; its error still reaches the caller.
    Move(20, 20);
    Plan.OnObjectClick = [](TCorvanPlan&, TPlanObject&, Qt::MouseButton, TShiftState, int, int) {
        throw std::runtime_error("click failed");
    };
    Calls.clear();
    // Called directly rather than through Qt, so the handler's error reaches the test.
    EXPECT_THROW(Plan.MouseUp(Qt::LeftButton, {}, 20, 20), std::runtime_error);
    // The host's MouseUp is recorded even though the click handler threw, and the plan is no
    // longer dragging.
    EXPECT_EQ(Calls, std::vector<QString>{"MouseUp"});
    EXPECT_FALSE(Plan.Dragging());
}

// A host that loads another page from inside a notification (a link) deletes
// the objects the plan is tracking; nothing may be reported for them after.
TEST_F(Pointer, APageLoadedInsideAHandlerLeavesNoStaleObject)
{
    // Each pass replaces the page from inside a different notification.
    const char* const events[] = {"MouseDown", "Enter", "Move", "Click", "Leave"};
    for (const char* reloadOn : events) {
        Load(Overlapping, true);
        // The reload runs only once, so notifications about N on the new page do not load it
        // again.
        bool reloaded = false;
        auto reload = [&] {
            if (reloaded)
                return;
            reloaded = true;
            // The new page holds one box, N, covering 0..30.
            Plan.SetPlanStrings({QStringLiteral("Scale 100,100"), QStringLiteral("Object Box"),
                QStringLiteral("Name=N"), QStringLiteral("X1=0"), QStringLiteral("Y1=0"), QStringLiteral("X2=30"),
                QStringLiteral("Y2=30"), QStringLiteral("End")});
        };
        const QString trigger = QString::fromLatin1(reloadOn);
        auto onObject = [&](const char* event) {
            // The event name is captured by value because onObject's parameter is gone once
            // onObject returns.
            return [&, event](TCorvanPlan&, TPlanObject& o) {
                Record(event, &o);
                if (trigger == QLatin1String(event))
                    reload();
            };
        };
        Plan.OnObjectMouseEnter = onObject("Enter");
        Plan.OnObjectMouseMove = onObject("Move");
        Plan.OnObjectMouseLeave = onObject("Leave");
        Plan.OnObjectClick = [&](TCorvanPlan&, TPlanObject& o, Qt::MouseButton, TShiftState, int, int) {
            Record("Click", &o);
            if (trigger == QLatin1String("Click"))
                reload();
        };
        Plan.OnMouseDown = [&](TCorvanPlan&, Qt::MouseButton, TShiftState, int, int) {
            Record("MouseDown");
            if (trigger == QLatin1String("MouseDown"))
                reload();
        };

        // Enters B, clicks it, moves straight onto A, leaves to empty space and comes back; N
        // covers (20, 20), so the last move always ends on N.
        Move(80, 80);
        Click(80, 80);
        Move(20, 20);  // from B straight onto A
        Move(95, 5);
        Move(20, 20);
        ASSERT_TRUE(reloaded) << reloadOn;
        // After the reload only N can appear, and it is entered afresh.
        const auto reloadedAt
            = std::find_if(Calls.begin(), Calls.end(), [](const QString& c) { return c == QStringLiteral("Enter N"); });
        ASSERT_NE(reloadedAt, Calls.end()) << reloadOn;
        for (auto it = reloadedAt; it != Calls.end(); ++it)
            EXPECT_FALSE(it->endsWith(QStringLiteral(" A")) || it->endsWith(QStringLiteral(" B")))
                << reloadOn << ": " << it->toStdString();
        EXPECT_EQ(UnderCursor(), QStringLiteral("N"));
        // Every object pointer the plan keeps must be null or N.
        std::vector<TPlanObject*> remembered{
            Plan.CurrentObject(), Plan.ObjectUnderCursor(), Plan.LastObjectUnderCursor()};
        for (int i = 0; i < Plan.SelectedObjects().Count(); ++i)
            remembered.push_back(Plan.SelectedObjects().Items(i));
        for (const TPlanObject* object : remembered)
            EXPECT_TRUE(object == nullptr || object == &Named(QStringLiteral("N"))) << reloadOn;
        // The handlers capture this pass's locals by reference, so they are removed before those
        // locals go out of scope.
        Plan.OnObjectMouseEnter = nullptr;
        Plan.OnObjectMouseMove = nullptr;
        Plan.OnObjectMouseLeave = nullptr;
        Plan.OnObjectClick = nullptr;
        Plan.OnMouseDown = nullptr;
    }
}

TEST_F(Pointer, DeletingTheObjectUnderThePointerForgetsIt)
{
    // Editable, so the click also selects B and makes it current.
    Load(Overlapping, false);
    Click(80, 80);
    TPlanObject& b = Named(QStringLiteral("B"));
    ASSERT_EQ(Plan.ObjectUnderCursor(), &b);
    ASSERT_EQ(Plan.CurrentObject(), &b);
    ASSERT_EQ(Plan.SelectedObjects().Count(), 1);

    // Deleting through the layer clears the object under the pointer, the last object under it,
    // the current object and the selection.
    Plan.Layers()[0].DeleteObject(Plan.Layers()[0].IndexOfObject(&b));
    EXPECT_EQ(Plan.ObjectUnderCursor(), nullptr);
    EXPECT_EQ(Plan.LastObjectUnderCursor(), nullptr);
    EXPECT_EQ(Plan.CurrentObject(), nullptr);
    EXPECT_EQ(Plan.SelectedObjects().Count(), 0);
    Calls.clear();
    // A is entered afresh, with no Leave for the deleted B.
    Move(20, 20);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Enter A", "Move A"}));
}

// --- Selection and editing ------------------------------------------------------------------

namespace {

//  A, B and C side by side in the top row; the bottom half is empty.
constexpr char Row[] = R"(
Object Box
  Name=A
  X1=10
  Y1=10
  X2=30
  Y2=30
End
Object Box
  Name=B
  X1=40
  Y1=10
  X2=60
  Y2=30
End
Object Box
  Name=C
  X1=70
  Y1=10
  X2=90
  Y2=30
End
)";

// The stored values of `keys`, as "key=value" joined by spaces.
QString Stored(TPlanObject& object, const QStringList& keys)
{
    // StoreProperties writes the object's current geometry into Properties before the keys are
    // read.
    object.StoreProperties();
    QStringList values;
    for (const QString& key : keys)
        values << key + QLatin1Char('=') + object.Properties().Value(key);
    return values.join(QLatin1Char(' '));
}

const QStringList Corners{QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"), QStringLiteral("Y2")};

}  // namespace

TEST_F(Pointer, CtrlTogglesAPressReplacesAndEmptySpaceClearsOnRelease)
{
    Load(Row, false);
    using Names = QStringList;
    Click(20, 20);
    EXPECT_EQ(SelectedNames(), Names({"A"}));
    // Control-clicks add B, remove A, then add A back.
    Click(50, 20, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(), Names({"A", "B"}));
    Click(20, 20, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(), Names({"B"}));
    Click(20, 20, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(), Names({"A", "B"}));

    Move(20, 20);
    // The press is on A, already selected.
    Press(20, 20);  // on a selected object: the selection stays for a drag
    EXPECT_EQ(SelectedNames(), Names({"A", "B"}));
    Release(20, 20);  // no drag: a plain click on A
    EXPECT_EQ(SelectedNames(), Names({"A"}));

    Move(80, 20);
    Press(80, 20);  // an unselected object replaces the selection at once
    EXPECT_EQ(SelectedNames(), Names({"C"}));
    Release(80, 20);

    // A press on empty space keeps the selection until the release.
    Move(50, 70);
    Press(50, 70);
    EXPECT_EQ(SelectedNames(), Names({"C"}));
    Release(50, 70);
    EXPECT_EQ(SelectedNames(), Names());
    EXPECT_FALSE(Named(QStringLiteral("C")).Selected());
}

TEST_F(Pointer, DraggingMovesEverySelectedObjectAndKeepsTheSelection)
{
    Load(Row, false);
    Click(20, 20);
    Click(50, 20, Qt::ControlModifier);
    // Each selected object moves by (5, 10): A's X1 goes 10 -> 15, then 25 after the second drag's
    // (10, 0).
    Drag(QPoint(20, 20), QPoint(25, 30));
    EXPECT_EQ(SelectedNames(), QStringList({"A", "B"}));
    // A second drag starts where the first one left every object.
    Drag(QPoint(25, 30), QPoint(35, 30));
    EXPECT_EQ(SelectedNames(), QStringList({"A", "B"}));
    // B moved by the same total (15, 10): 40 -> 55, 10 -> 20. C was never selected and did not
    // move.
    EXPECT_EQ(Stored(Named(QStringLiteral("A")), Corners), QStringLiteral("X1=25 Y1=20 X2=45 Y2=40"));
    EXPECT_EQ(Stored(Named(QStringLiteral("B")), Corners), QStringLiteral("X1=55 Y1=20 X2=75 Y2=40"));
    EXPECT_EQ(Stored(Named(QStringLiteral("C")), Corners), QStringLiteral("X1=70 Y1=10 X2=90 Y2=30"));

    // A read-only object can be selected, but a drag leaves it in place.
    Named(QStringLiteral("C")).SetReadOnly(true);
    Click(80, 20, Qt::ControlModifier);
    // The drag by (0, 20) moves A from Y1 20 to 40; C stays where it was.
    Drag(QPoint(35, 30), QPoint(35, 50));
    EXPECT_EQ(SelectedNames(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(Stored(Named(QStringLiteral("A")), Corners), QStringLiteral("X1=25 Y1=40 X2=45 Y2=60"));
    EXPECT_EQ(Stored(Named(QStringLiteral("C")), Corners), QStringLiteral("X1=70 Y1=10 X2=90 Y2=30"));
}

namespace {

// One handle drag: handleNumber is the expected integer value of GrabbedHandle after the press,
// and keys are the stored properties compared with expected.
struct ResizeCase {
    const char* name;
    const char* object;  // the block of the object named A
    QPoint handle;  // where the press lands
    int handleNumber;
    QPoint to;
    QStringList keys;
    const char* expected;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

// The Pointer fixture, made parameterised by ResizeCase.
class PointerResize : public Pointer, public ::testing::WithParamInterface<ResizeCase> { };

}  // namespace

// The pressed object follows its handle; the other selected object stays put.
TEST_P(PointerResize, AHandleDragResizesOnlyThePressedObject)
{
    const ResizeCase& c = GetParam();
    // Other is appended after A, so every case has a second selected object that must not move.
    const QByteArray script = QByteArray(c.object) + "\nObject Box\nName=Other\nX1=70\nY1=70\nX2=90\nY2=90\nEnd\n";
    Load(script.constData(), false);
    Named(QStringLiteral("Other")).SetSelected(true);
    Named(QStringLiteral("A")).SetSelected(true);

    Move(c.handle.x(), c.handle.y());
    Press(c.handle.x(), c.handle.y());
    // For the boxes here, pressing (10, 10) grabs 2, (30, 10) 3, (50, 30) 5, (50, 50) 6, (10, 50)
    // 8 and (10, 30) 1.
    EXPECT_EQ(static_cast<int>(Plan.GrabbedHandle()), c.handleNumber);
    Move(c.to.x(), c.to.y(), Qt::LeftButton);
    Release(c.to.x(), c.to.y());
    EXPECT_EQ(Stored(Named(QStringLiteral("A")), c.keys), QString::fromLatin1(c.expected));
    EXPECT_EQ(Stored(Named(QStringLiteral("Other")), Corners), QStringLiteral("X1=70 Y1=70 X2=90 Y2=90"));
}

// EllipseLeftTooNarrow drags to 46, leaving a width of 4, and is refused; 45 leaves 5 and is
// accepted. CircleRim drags to (30, 64), 34 from the centre, giving Radius=34. Each case's name
// becomes the test name.
INSTANTIATE_TEST_SUITE_P(EveryShape, PointerResize,
    ::testing::Values(ResizeCase{"LineEnd", "Object Line\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {50, 50}, 5,
                          {60, 40}, Corners, "X1=10 Y1=10 X2=60 Y2=40"},
        ResizeCase{"BoxCorner", "Object Box\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {50, 50}, 6, {60, 40}, Corners,
            "X1=10 Y1=10 X2=60 Y2=40"},
        ResizeCase{"BoxTopEdge", "Object Box\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {30, 10}, 3, {20, 5}, Corners,
            "X1=10 Y1=5 X2=50 Y2=50"},
        ResizeCase{"EllipseRight", "Object Ellipse\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {50, 30}, 5, {60, 35},
            Corners, "X1=10 Y1=10 X2=60 Y2=50"},
        // The left side may come no closer than 4 pixels to the right one.
        ResizeCase{"EllipseLeftTooNarrow", "Object Ellipse\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {10, 30}, 1,
            {46, 30}, Corners, "X1=10 Y1=10 X2=50 Y2=50"},
        ResizeCase{"EllipseLeftJustWideEnough", "Object Ellipse\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {10, 30}, 1,
            {45, 30}, Corners, "X1=45 Y1=10 X2=50 Y2=50"},
        ResizeCase{"CircleRim", "Object Circle\nName=A\nX=30\nY=30\nRadius=20\nEnd", {50, 30}, 5, {30, 64},
            {"X", "Y", "Radius"}, "X=30 Y=30 Radius=34"},
        ResizeCase{"TextCorner", "Object Text\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nCaption=Hi\nEnd", {10, 10}, 2,
            {5, 5}, Corners, "X1=5 Y1=5 X2=50 Y2=50"},
        ResizeCase{"PolygonVertex",
            "Object Polygon\nName=A\nPointCount=3\nX1=10\nY1=10\nX2=50\nY2=10\nX3=30\nY3=50\nEnd", {50, 10}, 9,
            {60, 20}, {"X1", "Y1", "X2", "Y2", "X3", "Y3"}, "X1=10 Y1=10 X2=60 Y2=20 X3=30 Y3=50"},
        ResizeCase{"PictureCorner", "Object Picture\nName=A\nX1=10\nY1=10\nX2=50\nY2=50\nEnd", {10, 50}, 8, {5, 60},
            Corners, "X1=5 Y1=10 X2=50 Y2=60"}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST_F(Pointer, PointerShapeFollowsHandlesWhileEditingAndObjectsOtherwise)
{
    Load(R"(
Object Box
  Name=R
  X1=10
  Y1=10
  X2=50
  Y2=50
  Cursor=-12
End
Object Box
  Name=L
  X1=60
  Y1=60
  X2=90
  Y2=90
  ReadOnly=1
  Cursor=-9
End
Object Polygon
  Name=P
  PointCount=3
  X1=60
  Y1=10
  X2=90
  Y2=10
  X3=75
  Y3=40
  Cursor=-7
End
)",
        false);
    // The pointer shape expected at a point while editing and while the plan or layer is
    // read-only.
    struct Row {
        QPoint at;
        Qt::CursorShape editing;
        Qt::CursorShape readOnly;
    };
    const Row rows[] = {
        {{30, 30}, Qt::ArrowCursor, Qt::DragMoveCursor},  // resizable: no own cursor while editing
        {{10, 10}, Qt::SizeFDiagCursor, Qt::DragMoveCursor},
        {{50, 10}, Qt::SizeBDiagCursor, Qt::DragMoveCursor},
        {{30, 10}, Qt::SizeVerCursor, Qt::DragMoveCursor},
        {{10, 30}, Qt::SizeHorCursor, Qt::DragMoveCursor},
        {{75, 75}, Qt::SizeHorCursor, Qt::SizeHorCursor},  // a read-only object keeps its own
        {{60, 60}, Qt::SizeHorCursor, Qt::SizeHorCursor},  // also on its handles
        {{60, 10}, Qt::DragMoveCursor, Qt::SizeVerCursor},  // a polygon vertex
        {{75, 20}, Qt::ArrowCursor, Qt::SizeVerCursor},
        {{5, 95}, Qt::ArrowCursor, Qt::ArrowCursor},
    };
    // Starts in editing mode: no object has been pressed yet.
    for (const Row& row : rows) {
        Move(row.at.x(), row.at.y());
        EXPECT_EQ(Plan.cursor().shape(), row.editing) << "editing at " << row.at.x() << "," << row.at.y();
    }
    // Once a read-only object was pressed, objects show their own cursors.
    Click(75, 75);
    Move(30, 30);
    EXPECT_EQ(Plan.cursor().shape(), Qt::DragMoveCursor);

    auto checkReadOnlyBehaviour = [&](const char* how) {
        for (const Row& row : rows) {
            Move(row.at.x(), row.at.y());
            EXPECT_EQ(Plan.cursor().shape(), row.readOnly) << how << " at " << row.at.x() << "," << row.at.y();
        }
    };
    // Clicks empty space first, so no object stays selected or current.
    Click(5, 95);
    // A locked current layer and a read-only plan must give the same shapes.
    Plan.CurrentLayer()->SetLocked(true);
    checkReadOnlyBehaviour("locked layer");
    Plan.CurrentLayer()->SetLocked(false);
    Plan.SetReadOnly(true);
    checkReadOnlyBehaviour("read-only plan");
}
