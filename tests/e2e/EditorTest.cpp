// plan-edit as an author uses it: a page script opened in its window, objects
// dragged, resized and deleted with the pointer and keys, and the file saved.

#include "XSession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A 400 x 300 page: a read-only lime page box (its first pixel marks where
// the plan lies on the screen), a red box and a blue ellipse.
const char* const Page = R"(Scale 400,300
NewLayer Default,1,0
Object Box
  X1=0
  Y1=0
  X2=400
  Y2=300
  BrushColor=Lime
  BrushStyle=0
  PenStyle=5
  ReadOnly=1
End
Object Box
  Name=Red
  X1=50
  Y1=60
  X2=150
  Y2=120
  BrushColor=Red
  BrushStyle=0
End
Object Ellipse
  Name=Blue
  X1=200
  Y1=150
  X2=300
  Y2=250
  BrushColor=Blue
  BrushStyle=0
End
)";

// Window titles, as the patterns xdotool matches them with.
const QString CleanTitle = QRegularExpression::escape(QStringLiteral("page.seb - plan-edit"));
// The asterisk marks unsaved changes. Escaping makes xdotool match it literally.
const QString ChangedTitle = QRegularExpression::escape(QStringLiteral("page.seb* - plan-edit"));

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// plan-fmt's text of a script.
QByteArray Formatted(const XSession& session, const QString& path)
{
    // Returns the formatter's output for the file, which the tests compare against.
    return session.Run(QStringLiteral(PLAN_FMT), {path});
}

// The canonical page with one object's block changed: `from` lines replaced.
QByteArray Replaced(QByteArray text, const QList<QPair<QByteArray, QByteArray>>& changes)
{
    for (const auto& [from, to] : changes) {
        // Only the first occurrence is replaced. A missing pattern fails the expectation and is
        // skipped, so the other changes still apply.
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << from.toStdString();
        if (at >= 0)
            text.replace(at, from.size(), to);
    }
    return text;
}

// Owns the X session, the script file and the editor process. Construct first, then Start, which
// sets Window and Origin. Drag and Click add Origin to plan points.
class EditorSession {
public:
    EditorSession()
    {
        Script = Session.TempDir() + QStringLiteral("/page.seb");
        // The raw page is written to page.seb.in and formatted from there. Original holds the
        // canonical text, and page.seb starts with exactly those bytes.
        QFile raw(Script + QStringLiteral(".in"));
        if (!raw.open(QIODevice::WriteOnly) || raw.write(Page) < 0)
            throw std::runtime_error("cannot write the page");
        raw.close();
        // The file starts in the canonical form, as a saved one ends.
        Original = Formatted(Session, raw.fileName());
        QFile file(Script);
        if (!file.open(QIODevice::WriteOnly) || file.write(Original) != Original.size())
            throw std::runtime_error("cannot write the page");
    }

    ~EditorSession()
    {
        // Kills an editor that is still running, for example one left at a dialog.
        if (Editor) {
            Editor->kill();
            Editor->waitForFinished(ExitTimeoutMs);
        }
    }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Starts plan-edit and finds where on the screen its plan lies.
    void Start()
    {
        // Separate channels keep the standard error readable on its own, as the read-only test
        // needs.
        Editor = Session.StartProgram(QStringLiteral(PLAN_EDIT), {Script}, {}, QProcess::SeparateChannels);
        const auto window = Session.WaitForWindow(CleanTitle, WindowTimeoutMs);
        ASSERT_TRUE(window) << "no editor window";
        Window = *window;
        // FindPlan serves as the wait's predicate and sets Origin as a side effect.
        const auto shot
            = Session.WaitForScreen([this](const QImage& image) { return FindPlan(image); }, ScreenTimeoutMs);
        ASSERT_TRUE(shot) << "the page is not shown";
    }

    // A press at plan point `from`, moves to `to`, and the release.
    void Drag(QPoint from, QPoint to) const
    {
        const QPoint a = Origin + from;
        const QPoint b = Origin + to;
        // Moving through a midpoint with pauses gives motion between press and release. For
        // example, (100,90) to (130,110) moves the red box by (30,20).
        const QPoint half = (a + b) / 2;
        Session.Run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(a.x()), QString::number(a.y()), "sleep", "0.2", "mousedown", "1", "sleep",
                "0.1", "mousemove", QString::number(half.x()), QString::number(half.y()), "sleep", "0.1", "mousemove",
                QString::number(b.x()), QString::number(b.y()), "sleep", "0.2", "mouseup", "1"});
    }
    void Click(QPoint at) const
    {
        const QPoint p = Origin + at;
        Session.Run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.2", "click", "1"});
    }
    void Key(const QString& keys) const { Session.Key(Window, keys); }
    // Saves and waits until the window says the plan is saved.
    void Save() const
    {
        Key(QStringLiteral("ctrl+s"));
        EXPECT_TRUE(Session.WaitForWindow(CleanTitle, WindowTimeoutMs)) << "not saved";
    }
    [[nodiscard]] bool WaitForChange() const
    {
        return Session.WaitForWindow(ChangedTitle, WindowTimeoutMs).has_value();
    }

    XSession Session;
    QString Script;
    QByteArray Original;
    std::unique_ptr<QProcess> Editor;
    QString Window;
    QPoint Origin;

private:
    // Scans rows top to bottom, left to right. The first pure lime pixel is taken as the page
    // box's top-left corner, plan point (0,0).
    bool FindPlan(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ColourAt(image, {x, y}) == 0x00FF00) {
                    Origin = {x, y};
                    return true;
                }
        return false;
    }
};

}  // namespace

TEST(PlanEdit, DraggingMovesTheObjectAndSavingWritesOnlyTheNewCoordinates)
{
    EditorSession editor;
    ASSERT_NO_FATAL_FAILURE(editor.Start());
    // (100,90) lies inside the red box (50..150, 60..120). Its corners move from 50,60 and 150,120
    // to 80,80 and 180,140.
    editor.Drag({100, 90}, {130, 110});
    ASSERT_TRUE(editor.WaitForChange());
    editor.Save();
    EXPECT_EQ(Formatted(editor.Session, editor.Script),
        Replaced(editor.Original, {{"X1=50\n  Y1=60\n  X2=150\n  Y2=120\n", "X1=80\n  Y1=80\n  X2=180\n  Y2=140\n"}}));

    // Undo gives back the file's own bytes.
    editor.Key(QStringLiteral("ctrl+z"));
    // Undo leaves the saved state, so the asterisk returns.
    ASSERT_TRUE(editor.WaitForChange()) << "the saved state was left";
    editor.Save();
    // Compares raw bytes, not the formatted text, so the file must match Original byte for byte.
    EXPECT_EQ(ReadAll(editor.Script), editor.Original);
}

TEST(PlanEdit, DraggingAHandleResizesOnlyThatSide)
{
    EditorSession editor;
    ASSERT_NO_FATAL_FAILURE(editor.Start());
    // The ellipse's centre selects it. The drag then takes X2 from 300 to 340 and leaves the other
    // coordinates unchanged.
    editor.Click({250, 200});
    // The right edge handle of the ellipse, at the middle of its right side.
    editor.Drag({300, 200}, {340, 200});
    ASSERT_TRUE(editor.WaitForChange());
    editor.Save();
    EXPECT_EQ(Formatted(editor.Session, editor.Script),
        Replaced(editor.Original, {{"X1=200\n  Y1=150\n  X2=300\n", "X1=200\n  Y1=150\n  X2=340\n"}}));
}

TEST(PlanEdit, DeleteThenSaveRemovesTheBlock)
{
    EditorSession editor;
    ASSERT_NO_FATAL_FAILURE(editor.Start());
    editor.Click({100, 90});
    editor.Key(QStringLiteral("Delete"));
    ASSERT_TRUE(editor.WaitForChange());
    editor.Save();
    const QByteArray saved = Formatted(editor.Session, editor.Script);
    // The red block runs from the last "Object " before Name=Red to just past its "End\n", which
    // is four bytes long.
    const qsizetype start = editor.Original.lastIndexOf("Object ", editor.Original.indexOf("Name=Red"));
    ASSERT_GE(start, 0);
    const qsizetype end = editor.Original.indexOf("End\n", start) + 4;
    EXPECT_EQ(saved, QByteArray(editor.Original).remove(start, end - start));
}

TEST(PlanEdit, AReadOnlyFileIsLeftAsItWasAndTheRefusalIsSaid)
{
    EditorSession editor;
    // Read-only for everyone.
    QFile::setPermissions(editor.Script, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_NO_FATAL_FAILURE(editor.Start());
    editor.Click({100, 90});
    // Any nudge will do. The test checks only that the file stays unchanged.
    editor.Key(QStringLiteral("shift+Right"));
    ASSERT_TRUE(editor.WaitForChange());
    editor.Key(QStringLiteral("ctrl+s"));
    QByteArray errors;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Standard error is gathered in steps until the refusal naming read-only appears.
            editor.Editor->waitForReadyRead(100);
            errors += editor.Editor->readAllStandardError();
            return errors.contains("read-only");
        },
        ScreenTimeoutMs))
        << errors.toStdString();
    EXPECT_EQ(ReadAll(editor.Script), editor.Original);
    // The change is still unsaved, so the title keeps its asterisk.
    EXPECT_TRUE(editor.Session.WindowVisible(ChangedTitle)) << "the change is still unsaved";
}

TEST(PlanEdit, ClosingWithUnsavedChangesAsksAndSavesOnEnter)
{
    EditorSession editor;
    ASSERT_NO_FATAL_FAILURE(editor.Start());
    editor.Click({100, 90});
    editor.Key(QStringLiteral("Down"));
    ASSERT_TRUE(editor.WaitForChange());

    editor.Session.AskToClose(editor.Window);
    const auto question = editor.Session.WaitForWindow(QStringLiteral("plan-edit"), WindowTimeoutMs);
    ASSERT_TRUE(question) << "closing did not ask";
    // Escape is taken as Cancel. The editor must still be running a second later.
    editor.Session.Key(*question, QStringLiteral("Escape"));
    EXPECT_FALSE(editor.Editor->waitForFinished(1000)) << "Cancel keeps the window";

    editor.Session.AskToClose(editor.Window);
    const auto again = editor.Session.WaitForWindow(QStringLiteral("plan-edit"), WindowTimeoutMs);
    ASSERT_TRUE(again);
    editor.Session.Key(*again, QStringLiteral("Return"));  // Save, the default
    ASSERT_TRUE(editor.Editor->waitForFinished(ExitTimeoutMs)) << "saving did not close the window";
    EXPECT_EQ(editor.Editor->exitCode(), 0);
    // Down moved the red box one unit, so Y1 goes from 60 to 61 and Y2 from 120 to 121.
    EXPECT_EQ(Formatted(editor.Session, editor.Script),
        Replaced(editor.Original, {{"X1=50\n  Y1=60\n  X2=150\n  Y2=120\n", "X1=50\n  Y1=61\n  X2=150\n  Y2=121\n"}}));
}
