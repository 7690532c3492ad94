#include "PlanTestSupport.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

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
        Plan.OnObjectClick = [this](TCorvanPlan&, TPlanObject& o, Qt::MouseButton, TShiftState, int, int) {
            Record("Click", &o);
        };
    }

    void Load(const char* script, bool readOnly)
    {
        Plan.SetReadOnly(readOnly);
        QStringList lines{QStringLiteral("Scale 100,100")};
        lines += ScriptLines(script);
        Plan.SetPlanStrings(lines);
        Calls.clear();
    }

    void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys)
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
        Send(QEvent::MouseButtonPress, x, y, button, button, keys);
    }
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, keys);
    }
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
        SizingHandle handle = SizingHandle::None;
        const TPlanObject* object = Plan.ObjectAtCursor(handle);
        return object ? object->Name() : QStringLiteral("-");
    }
    [[nodiscard]] QStringList SelectedNames() const
    {
        QStringList names;
        for (int i = 0; i < Plan.SelectedObjects().Count(); ++i)
            names << Plan.SelectedObjects().Items(i)->Name();
        names.sort();
        return names;
    }

    void Record(const char* event, const TPlanObject* object = nullptr)
    {
        Calls.push_back(object ? QStringLiteral("%1 %2").arg(QLatin1String(event), object->Name())
                               : QString::fromLatin1(event));
    }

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

} // namespace

// --- Hit testing ------------------------------------------------------------------------

TEST_F(Pointer, OverlapReportsTheLaterObjectUntilAClickRaisesTheEarlierOne)
{
    Load(Overlapping, true);
    Move(50, 50);
    EXPECT_EQ(UnderCursor(), QStringLiteral("B"));
    EXPECT_EQ(Plan.RenderToBitmap()->Canvas().Pixel(50, 50), clLime);

    Click(20, 20); // A alone
    Move(50, 50);
    EXPECT_EQ(UnderCursor(), QStringLiteral("A"));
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
    ASSERT_EQ(Plan.CurrentLayer(), &Plan.Layers()[0]);
    Move(50, 50);
    Press(50, 50);
    Release(50, 50);
    Move(95, 95);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Enter Low", "Move Low", "MouseDown", "Click Low",
                                           "MouseUp", "MouseMove", "Leave Low"}));

    Plan.SetCurrentLayer(&Plan.Layers()[1]);
    Move(20, 20); // only Low is there
    EXPECT_EQ(UnderCursor(), QStringLiteral("-"));
}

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
        const QByteArray script = QByteArray("Object Box\nName=O\nX1=10\nY1=10\nX2=90\nY2=90\n") + c.keys + "\nEnd";
        for (const bool readOnlyPlan : {true, false}) {
            Load(script.constData(), readOnlyPlan);
            Move(50, 50);
            EXPECT_EQ(UnderCursor(), c.hit ? QStringLiteral("O") : QStringLiteral("-")) << c.keys;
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
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "MouseMove", "MouseMove"}));
}

TEST_F(Pointer, APressIsTestedWhereThePointerLastMoved)
{
    Load(Overlapping, true);
    Press(20, 20); // no move yet: tested at (0, 0)
    EXPECT_EQ(Plan.CurrentObject(), nullptr);
    Release(20, 20);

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
    Move(80, 80); // straight from A onto B
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Leave A", "Enter B", "Move B"}));

    Calls.clear();
    Move(95, 5);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Leave B"}));

    Calls.clear();
    Move(80, 80);
    Send(QEvent::MouseButtonPress, 80, 80, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, 80, 80, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Send(QEvent::MouseButtonDblClick, 80, 80, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, 80, 80, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Calls, (std::vector<QString>{"MouseMove", "Enter B", "Move B", "MouseDown", "Click B", "MouseUp",
                                           "MouseDown", "DblClick B", "DblClick", "Click B", "MouseUp"}));
}

TEST_F(Pointer, AFailingLeaveHandlerStillLetsTheNextObjectBeEntered)
{
    Load(Overlapping, true);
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
    EXPECT_THROW(Plan.MouseUp(Qt::LeftButton, {}, 20, 20), std::runtime_error);
    EXPECT_EQ(Calls, std::vector<QString>{"MouseUp"});
    EXPECT_FALSE(Plan.Dragging());
}

// A host that loads another page from inside a notification (a link) deletes
// the objects the plan is tracking; nothing may be reported for them after.
TEST_F(Pointer, APageLoadedInsideAHandlerLeavesNoStaleObject)
{
    const char* const events[] = {"MouseDown", "Enter", "Move", "Click", "Leave"};
    for (const char* reloadOn : events) {
        Load(Overlapping, true);
        bool reloaded = false;
        auto reload = [&] {
            if (reloaded)
                return;
            reloaded = true;
            Plan.SetPlanStrings({QStringLiteral("Scale 100,100"), QStringLiteral("Object Box"),
                                 QStringLiteral("Name=N"), QStringLiteral("X1=0"), QStringLiteral("Y1=0"),
                                 QStringLiteral("X2=30"), QStringLiteral("Y2=30"), QStringLiteral("End")});
        };
        const QString trigger = QString::fromLatin1(reloadOn);
        auto onObject = [&](const char* event) {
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

        Move(80, 80);
        Click(80, 80);
        Move(20, 20); // from B straight onto A
        Move(95, 5);
        Move(20, 20);
        ASSERT_TRUE(reloaded) << reloadOn;
        // After the reload only N can appear, and it is entered afresh.
        const auto reloadedAt = std::find_if(Calls.begin(), Calls.end(), [](const QString& c) {
            return c == QStringLiteral("Enter N");
        });
        ASSERT_NE(reloadedAt, Calls.end()) << reloadOn;
        for (auto it = reloadedAt; it != Calls.end(); ++it)
            EXPECT_FALSE(it->endsWith(QStringLiteral(" A")) || it->endsWith(QStringLiteral(" B")))
                << reloadOn << ": " << it->toStdString();
        EXPECT_EQ(UnderCursor(), QStringLiteral("N"));
        for (TPlanObject* selected : {Plan.CurrentObject(), Plan.ObjectUnderCursor(), Plan.LastObjectUnderCursor()})
            EXPECT_TRUE(selected == nullptr || selected == &Named(QStringLiteral("N"))) << reloadOn;
        Plan.OnObjectMouseEnter = nullptr;
        Plan.OnObjectMouseMove = nullptr;
        Plan.OnObjectMouseLeave = nullptr;
        Plan.OnObjectClick = nullptr;
        Plan.OnMouseDown = nullptr;
    }
}
