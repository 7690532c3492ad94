/*
 * Tests how a plan writes its script through PlanStrings and how that text reads back. It covers
 * canonical forms of commands and colours, preserved unknown keys, nested objects, layer order and
 * flags, and which pictures the options include. Most tests read a script with ReadPlan, write it,
 * and compare joined text so a failure prints whole scripts; many read the written lines again to
 * show that a second write gives the same text. The ScriptWriterAssign fixture builds a plan with
 * nested objects, pictures, a non-default current layer and a select colour, then checks that
 * Assign copies it and repaints once.
 */
#include "PlanTestSupport.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/images/Picture.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The property lines every box writes after the keys the script gave it,
// with the defaults of a plan whose pen is white and brush black.
const char* const DefaultBoxKeys = R"(
  ID=0
  Layer=0
  PenColor=White
  PenStyle=0
  PenMode=4
  PenWidth=1
  BrushColor=Black
  BrushStyle=1
  Cursor=0
  ReadOnly=0
  GradientStartColor=Black
  GradientEndColor=Black
  GradientDirection=0
  GradientColors=255
  GradientActive=0
  Visible=1
)";

// The plan is resized and shown as a widget below, and QObject types cannot be copied, so it is
// returned by pointer.
std::unique_ptr<TCorvanPlan> ReadPlan(const QStringList& lines)
{
    auto plan = std::make_unique<TCorvanPlan>();
    plan->SetPlanStrings(lines);
    return plan;
}

QStringList Written(TCorvanPlan& plan)
{
    // PlanStrings produces the script from the plan's current state.
    return plan.PlanStrings();
}

// One text of the lines, for comparisons that print readably when they fail.
std::string Text(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

QStringList LayerNames(const TCorvanPlan& plan)
{
    QStringList names;
    for (int i = 0; i < plan.Layers().Count(); ++i)
        names.append(plan.Layers()[i].Name());
    return names;
}

void AddBitmapPicture(TPicture& picture, int width, int height)
{
    // The bitmap is filled red and moved into the picture, which then owns it.
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Canvas().Brush().SetColor(clRed);
    bitmap->Canvas().FillRect(TRect(0, 0, width, height));
    picture.SetGraphic(std::move(bitmap));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int Count = 0;

protected:
    // Counts paint events only and passes every event on unchanged, so the widget still paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TEST(ScriptWriter, CommentsAndFreeSpacingReadBackAsTheCanonicalLines)
{
    TCorvanPlan plan;
    plan.SetPlanStrings(ScriptLines(R"(
; a page with comments
   scale 500,500; size
SetPenColor White

  setbrushcolor 0;black as a number
SetLineWidth 1
SetFont Arial,12,B
NewLayer Default,1,0
Unknown outer line
OBJECT Box; a box
      X1=10
  Y1=20; top
  X2=30
end
)"));
    // Comments, blank lines and the unknown outer line vanish, keywords take their canonical case,
    // the colour number 0 becomes Black, and SetFont is not written at all. The box writes the
    // keys the script gave in their order, then the default keys, and last Y2, which the script
    // never gave.
    QStringList expected = ScriptLines(R"(
Scale 500,500
SetPenColor White
SetBrushColor Black
SetLineWidth 1
NewLayer Default,1,0
Object Box
  X1=10
  Y1=20
  X2=30
)");
    expected += ScriptLines(DefaultBoxKeys);
    expected += ScriptLines(R"(
  Y2=0
End
)");
    EXPECT_EQ(Text(Written(plan)), Text(expected));
    EXPECT_EQ(plan.PlanLines(), expected);  // the property answers what it wrote
}

TEST(ScriptWriter, AnEmptyPlanIsFiveLines)
{
    TCorvanPlan plan;
    // The scale is set explicitly; the other four lines come from a fresh plan's pen, brush and
    // width and its Default layer.
    plan.SetScaleX(500);
    plan.SetScaleY(500);
    EXPECT_EQ(Text(Written(plan)), Text(ScriptLines(R"(
Scale 500,500
SetPenColor White
SetBrushColor Black
SetLineWidth 1
NewLayer Default,1,0
)")));
}

TEST(ScriptWriter, PlanColoursAreWrittenAsNamesOrNumbers)
{
    struct Case {
        TColor color;
        const char* text;
    };
    // 0x0000FF and 0xFFFFFF have names, while 12345 and the negative value are written as decimal.
    // Each of them reads back to the same colour.
    const Case cases[] = {{12345, "12345"}, {0x0000FF, "Red"}, {0xFFFFFF, "White"}, {-16777201, "-16777201"}};
    for (const Case& c : cases) {
        TCorvanPlan plan;
        TPen pen = plan.Pen();
        pen.SetColor(c.color);
        plan.SetPen(pen);
        TBrush brush = plan.Brush();
        brush.SetColor(c.color);
        plan.SetBrush(brush);
        const QStringList lines = Written(plan);
        EXPECT_EQ(lines[1], QStringLiteral("SetPenColor ") + QLatin1String(c.text));
        EXPECT_EQ(lines[2], QStringLiteral("SetBrushColor ") + QLatin1String(c.text));
        EXPECT_EQ(ReadPlan(lines)->Pen().Color(), c.color) << c.text;
    }
}

// Keys no class reads keep their text and their place, however often the
// plan goes through writing and reading; writing twice changes nothing.
TEST(ScriptWriter, WriteReadCyclesAreStable)
{
    // Comment and Future Key are keys no class reads, and the first even contains a second "=".
    // Layer=1 moves the box to Front.
    auto plan = ReadPlan(ScriptLines(R"(
Scale 300,200
SetPenColor 12345
SetBrushColor Red
SetLineWidth 3
NewLayer Back,1,0
NewLayer Front,0,1
Object Box
  Name=Frame
  X1=90
  Comment=keep=me as I am
  Y1=5
  X2=10
  Y2=60
  Layer=1
End
Object Line
  X1=1
  Y2=50
  Future Key=1,2,3
End
Object Ellipse
  X1=100
  Y1=100
  X2=150
  Y2=180
  BrushColor=Lime
End
)"));
    // Writing twice in a row must give identical text.
    const QStringList first = Written(*plan);
    EXPECT_EQ(Text(Written(*plan)), Text(first));
    EXPECT_EQ(first.indexOf(QStringLiteral("  Comment=keep=me as I am")), first.indexOf(QStringLiteral("  X1=90")) + 1);
    EXPECT_EQ(first.indexOf(QStringLiteral("  Future Key=1,2,3")), first.indexOf(QStringLiteral("  Y2=50")) + 1);
    // A box keeps its corners in the order given, X1 above X2.
    EXPECT_LT(first.indexOf(QStringLiteral("  X1=90")), first.indexOf(QStringLiteral("  X2=10")));

    QStringList lines = first;
    // Each of three read-write cycles must reproduce the first text exactly, with the layer flags
    // and the box's reversed corners intact.
    for (int cycle = 0; cycle < 3; ++cycle) {
        auto copy = ReadPlan(lines);
        lines = Written(*copy);
        EXPECT_EQ(Text(lines), Text(first)) << "cycle " << cycle;
        EXPECT_EQ(LayerNames(*copy), QStringList({"Back", "Front"}));
        EXPECT_FALSE(copy->Layers()[1].Visible());
        EXPECT_TRUE(copy->Layers()[1].Locked());
        // The box went to the top of "Front", whose objects are written after "Back"'s.
        const auto& box = dynamic_cast<const TPlanBox&>(copy->Layers()[1].Objects(0));
        EXPECT_EQ(box.X1(), 90);
        EXPECT_EQ(box.X2(), 10);
        EXPECT_EQ(box.Name(), QStringLiteral("Frame"));
    }
}

// Each class writes its own keys in canonical form, and what it writes reads
// back into the same object.
TEST(ScriptWriter, EveryObjectClassReadsBackAsWritten)
{
    struct Case {
        const char* type;
        const char* keys;
        QStringList written;
    };
    // Each case gives input keys and lines that must appear after writing: $28 becomes 40, the
    // colour numbers 255, 65280 and 16711680 become Red, Lime and Blue, and the style letters BI
    // are written as IB. The written text must then read and write back unchanged.
    const Case cases[] = {
        {"Line", "X1=1\nX2=30\nY2=$28\nPenWidth=3\nPenColor=255",
            {"  X1=1", "  X2=30", "  Y2=40", "  PenWidth=3", "  PenColor=Red"}},
        {"Box", "X1=90\nY1=80\nX2=10\nY2=5\nGradientActive=1", {"  X1=90", "  Y1=80", "  X2=10", "  Y2=5"}},
        {"Ellipse", "X1=50\nX2=10\nBrushColor=65280\nVisible=0", {"  BrushColor=Lime", "  Visible=0"}},
        {"Circle", "X=10\nY=20\nRadius=5", {"  X=10", "  Y=20", "  Radius=5"}},
        {"Text", "X2=100\nCaption=Hello, world\nFontName=Arial\nFontSize=14\nStyle=BI\nFontColor=16711680",
            {"  Caption=Hello, world", "  FontName=Arial", "  FontSize=14", "  Style=IB", "  FontColor=Blue"}},
    };
    for (const Case& c : cases) {
        QStringList script{QStringLiteral("Scale 200,100"), QStringLiteral("Object ") + QLatin1String(c.type)};
        // Keys go in without indentation; the written form indents them by two spaces.
        script += QString::fromLatin1(c.keys).split(QLatin1Char('\n'));
        script.append(QStringLiteral("End"));
        auto plan = ReadPlan(script);
        const QStringList lines = Written(*plan);
        EXPECT_EQ(
            lines.filter(QStringLiteral("Object ")), QStringList(QStringLiteral("Object ") + QLatin1String(c.type)));
        for (const QString& line : c.written)
            EXPECT_TRUE(lines.contains(line)) << c.type << ": " << line.toStdString() << "\n" << Text(lines);
        EXPECT_EQ(Text(Written(*ReadPlan(lines))), Text(lines)) << c.type;
    }
}

TEST(ScriptWriter, AChildIsWrittenOnceInsideItsParent)
{
    auto plan = ReadPlan(ScriptLines(R"(
Scale 100,100
NewLayer Default,1,0
Object Box
  X1=1
  Object Box
    X1=2
  End
  X2=3
End
Object Line
  X1=4
End
)"));
    ASSERT_EQ(AllObjects(*plan).size(), 3u);
    const QStringList lines = Written(*plan);
    // The child appears once, indented one level inside its parent, even though AllObjects counts
    // it among three objects.
    EXPECT_EQ(lines.filter(QStringLiteral("Object ")), QStringList({"Object Box", "  Object Box", "Object Line"}));
    const int child = lines.indexOf(QStringLiteral("  Object Box"));
    EXPECT_EQ(lines[child + 1], QStringLiteral("    X1=2"));
    const int childEnd = lines.indexOf(QStringLiteral("  End"));
    EXPECT_GT(childEnd, child);
    EXPECT_EQ(lines[childEnd + 1], QStringLiteral("End"));
    EXPECT_EQ(lines[childEnd + 2], QStringLiteral("Object Line"));
    // The parent's own keys come before its children.
    EXPECT_LT(lines.indexOf(QStringLiteral("  X2=3")), child);

    // Reading the written text restores the parent link and writes the same text again.
    auto copy = ReadPlan(lines);
    const auto objects = AllObjects(*copy);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1]->Parent(), objects[0]);
    EXPECT_EQ(Text(Written(*copy)), Text(lines));
}

TEST(ScriptWriter, LayerNamesAreWrittenUnchangedButSomeReadBackOtherwise)
{
    struct Case {
        const char* name;
        const char* line;
        QStringList readBack;
    };
    // Names are written verbatim, but reading splits at the first comma and cuts at ";". So "a,b"
    // comes back as "a", and "x;y" leaves no comma, so no layer is added beside Default.
    const Case cases[] = {
        {"Plain", "NewLayer Plain,1,0", {"Default", "Plain"}}, {"a,b", "NewLayer a,b,1,0", {"Default", "a"}},
        {"x;y", "NewLayer x;y,1,0", {"Default"}},  // the comment cut leaves no comma
    };
    for (const Case& c : cases) {
        TCorvanPlan plan;
        // A fresh plan already has the Default layer, so the added one is written last.
        plan.Layers().Add(QLatin1String(c.name));
        const QStringList lines = Written(plan);
        EXPECT_EQ(lines.last(), QLatin1String(c.line));
        EXPECT_EQ(LayerNames(*ReadPlan(lines)), c.readBack) << c.name;
    }
}

// After a layer was deleted, the layers behind it no longer sit at the index
// they had when added; objects must still come back on their own layer.
TEST(ScriptWriter, ObjectsReadBackOnTheirLayerAfterALayerWasDeleted)
{
    auto plan = ReadPlan(ScriptLines(R"(
NewLayer Back,1,0
NewLayer Middle,1,0
NewLayer Front,1,0
Object Box
  Layer=2
End
)"));
    // Deleting Middle moves Front from index 2 to 1, and the box must still read back onto Front.
    plan->Layers().Delete(1);
    auto copy = ReadPlan(Written(*plan));
    ASSERT_EQ(LayerNames(*copy), QStringList({"Back", "Front"}));
    EXPECT_EQ(copy->Layers()[0].Count(), 0);
    EXPECT_EQ(copy->Layers()[1].Count(), 1);
}

TEST(ScriptWriter, TheCurrentLayerIsNotRecorded)
{
    auto plan = ReadPlan(ScriptLines(R"(
NewLayer First,1,0
NewLayer Second,1,0
)"));
    // Second is made current, yet the copy reads back with the first layer current.
    plan->SetCurrentLayer(&plan->Layers()[1]);
    auto copy = ReadPlan(Written(*plan));
    EXPECT_EQ(copy->CurrentLayer(), &copy->Layers()[0]);
}

TEST(ScriptWriter, OptionsDecideWhichPicturesAreWritten)
{
    struct Case {
        TPlanOptions options;
        bool background;
        bool libraries;
    };
    // Each option flag switches one kind of picture on its own; with neither flag, both kinds are
    // left out.
    const Case cases[] = {
        {TPlanOptions(), false, false},
        {TPlanOption::poSaveBackgroundPicture, true, false},
        {TPlanOption::poSaveStandardPictures, false, true},
        {TPlanOption::poSaveBackgroundPicture | TPlanOption::poSaveStandardPictures, true, true},
    };
    for (const Case& c : cases) {
        TCorvanPlan plan;
        plan.SetScaleX(500);
        plan.SetScaleY(500);
        TPicture picture;
        AddBitmapPicture(picture, 3, 2);
        plan.SetBackgroundPicture(picture);
        plan.AddStandardPicture(QStringLiteral("Logo"), picture);
        // The empty picture and the AniGif must produce no line under any option.
        plan.AddStandardPicture(QStringLiteral("Empty"), TPicture());
        plan.AddStandardAniGif(QStringLiteral("Anim"), TPlanStandardAniGif());
        plan.SetOptions(c.options);
        const QStringList lines = Written(plan);

        const QString background = QStringLiteral("BackgroundPicture ") + PictureToText(picture);
        const QString library = QStringLiteral("StandardPicture Logo,") + PictureToText(picture);
        EXPECT_EQ(lines.contains(background), c.background);
        EXPECT_EQ(lines.contains(library), c.libraries);
        // Empty entries write nothing; pictures come after the layers.
        EXPECT_TRUE(lines.filter(QStringLiteral("Empty")).isEmpty());
        EXPECT_TRUE(lines.filter(QStringLiteral("StandardAniGif")).isEmpty());
        if (c.libraries) {
            EXPECT_GT(lines.indexOf(library), lines.indexOf(QStringLiteral("NewLayer Default,1,0")));
        }

        TCorvanPlan copy;
        copy.SetPlanStrings(lines);
        EXPECT_EQ(copy.StandardPictureCount(), c.libraries ? 1 : 0);
        EXPECT_EQ(copy.BackgroundPicture().Graphic() != nullptr, c.background);
        // The copy gets the same options so that its written text can be compared line for line.
        copy.SetOptions(c.options);
        EXPECT_EQ(Text(Written(copy)), Text(lines));
    }
}

class ScriptWriterAssign : public ::testing::Test {
protected:
    // Builds a source whose state differs from a fresh plan's in every kind: a nested ellipse with
    // a key no class reads, a background and a library picture, the background option, Front as
    // current layer and an aqua select colour.
    void SetUp() override
    {
        Source.SetPlanStrings(ScriptLines(R"(
Scale 640,480
SetPenColor 12345
SetBrushColor Red
SetLineWidth 3
NewLayer Back,1,0
NewLayer Front,0,1
Object Box
  X1=90
  X2=10
  Object Ellipse
    Y2=7
    Odd=kept
  End
End
Object Line
  Layer=1
  X1=5
End
)"));
        TPicture picture;
        AddBitmapPicture(picture, 4, 3);
        Source.SetBackgroundPicture(picture);
        Source.AddStandardPicture(QStringLiteral("Logo"), picture);
        Source.SetOptions(Source.Options() | TPlanOption::poSaveBackgroundPicture);
        Source.SetCurrentLayer(&Source.Layers()[1]);
        Source.SetSelectColor(clAqua);
    }

    TCorvanPlan Source;
};

TEST_F(ScriptWriterAssign, CopiesThePlanAndRestoresTheSourceOptions)
{
    const TPlanOptions options = Source.Options();
    TCorvanPlan target;
    target.SetPlanStrings(ScriptLines(R"(
NewLayer Old,1,0
Object Box
End
)"));
    target.AddStandardPicture(QStringLiteral("Stale"), TPicture());

    // The target's own layer, box and Stale picture must all be replaced.
    target.Assign(&Source);

    // The source's options are the same before and after, and the target receives them as well.
    EXPECT_EQ(Source.Options(), options);
    EXPECT_EQ(target.Options(), options);
    EXPECT_EQ(target.SelectColor(), clAqua);
    EXPECT_EQ(target.UpdateCount(), 0);
    ASSERT_EQ(target.StandardPictureCount(), 1);
    EXPECT_EQ(target.StandardPictures(0)->Name(), QStringLiteral("Logo"));
    ASSERT_NE(target.CurrentLayer(), nullptr);
    // The current layer in the target is the one named Front, as in the source.
    EXPECT_EQ(target.CurrentLayer()->Name(), QStringLiteral("Front"));
    const QStringList written = Written(target);
    EXPECT_EQ(Text(written), Text(Written(Source)));
    EXPECT_TRUE(written.contains(QStringLiteral("    Odd=kept")));
    // The background picture appears once, since the option was copied along with it.
    EXPECT_EQ(written.filter(QStringLiteral("BackgroundPicture ")).size(), 1);
}

TEST_F(ScriptWriterAssign, AnythingButAnotherPlanChangesNothingAndRepaintsOnce)
{
    const QStringList before = Written(Source);
    // The widget is shown and events processed before the filter is installed, so paints caused by
    // showing are not counted.
    Source.resize(40, 30);
    Source.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    Source.installEventFilter(&counter);

    QObject notAPlan;
    // Assigning a plain QObject, null or the plan itself must leave the script, current layer and
    // library as they were, and still repaint exactly once.
    for (QObject* source : {&notAPlan, static_cast<QObject*>(nullptr), static_cast<QObject*>(&Source)}) {
        counter.Count = 0;
        Source.Assign(source);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.Count, 1);
        EXPECT_EQ(Source.UpdateCount(), 0);
        EXPECT_EQ(Text(Written(Source)), Text(before));
        EXPECT_EQ(Source.CurrentLayer(), &Source.Layers()[1]);
        EXPECT_EQ(Source.StandardPictureCount(), 1);
    }
}
