/*
 * Tests how a plan reads its script: each command's parsing rules, comment cutting, layer and
 * object creation, picture libraries, progress reporting, line splitting and loading from files.
 * Most tests feed lines to SetPlanStrings and inspect the plan afterwards. ReadCommand sets known
 * old values first, so a command that changes nothing can be told apart from one that sets
 * defaults. Errors surface as ECorvanPlanException with an exact message, and the tests also check
 * what the plan keeps after such an error and that the update counter returns to its earlier
 * level.
 */
#include "PlanTestSupport.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "platform/drawing/Bitmap.h"
#include "platform/images/Picture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads `lines` into a fresh plan whose scale is 100 x 200 and pen width 7,
// so a line that changes nothing is visible as such.
struct ReadResult {
    int ScaleX = 0;
    int ScaleY = 0;
    TColor PenColor = 0;
    int PenWidth = 0;
    QString FontName;
    int FontSize = 0;
    TFontStyles FontStyle;
};

ReadResult ReadCommand(const QString& line, int oldPenWidth = 7)
{
    TCorvanPlan plan;
    TPen pen = plan.Pen();
    pen.SetWidth(oldPenWidth);
    plan.SetPen(pen);
    TFont font = plan.Font();
    font.SetName(QStringLiteral("Old"));
    font.SetSize(9);
    font.SetStyle(TFontStyle::Underline);
    plan.SetFont(font);
    // "Scale 100,200" runs first, so 100 or 200 in a result means the tested line did not set that
    // axis. The pen width and the underlined "Old" font of size 9 set above serve the same purpose
    // for their commands.
    plan.SetPlanStrings({QStringLiteral("Scale 100,200"), line});
    return {plan.ScaleX(), plan.ScaleY(), plan.Pen().Color(), plan.Pen().Width(), plan.Font().Name(),
        plan.Font().Size(), plan.Font().Style()};
}

}  // namespace

TEST(ScriptReader, ScaleKeywordCaseAndSpacing)
{
    struct Case {
        const char* line;
        int x;
        int y;
    };
    // Numbers may carry leading spaces and a $ or 0x hex prefix, but a trailing space makes them
    // fail. The axes are set one after another: in "Scale 640,480 ;a comment" the comment cut
    // leaves "480 ", so X is already 640 while Y keeps 200. Both zero selects the 500,500
    // fall-back, while "-3,abc" sets X and leaves Y.
    const Case cases[] = {
        {"scale 640,480", 640, 480}, {"SCALE 640,480", 640, 480}, {"  Scale 640,480  ", 640, 480},
        {"Scale 640, 480", 640, 480},  // leading spaces of a number are allowed
        {"Scale 640 ,480", 100, 200},  // a trailing one is not
        {"Scale 640", 100, 200},  // no comma: ignored
        {"Scale 0,0", 500, 500}, {"Scale -3,abc", -3, 200},  // second number bad: no fall-back to 500
        {"Scale abc,7", 100, 200}, {"Scale $10,0x20", 16, 32},
        {"Scale 640,480 ;a comment", 640, 200},  // the space before ";" stays
        {"Scale640,480", 100, 200},  // the keyword needs its space
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadCommand(QString::fromLatin1(c.line));
        EXPECT_EQ(r.ScaleX, c.x) << c.line;
        EXPECT_EQ(r.ScaleY, c.y) << c.line;
    }
}

TEST(ScriptReader, PenColorAndLineWidth)
{
    // Colour names ignore case and red reads as 255; a $-prefixed number is taken as the colour
    // value itself.
    EXPECT_EQ(ReadCommand(QStringLiteral("SetPenColor red")).PenColor, 255);
    EXPECT_EQ(ReadCommand(QStringLiteral("setpencolor $FF0000")).PenColor, 0xFF0000);
    // " White" is no colour name: white comes only through the fall-back.
    EXPECT_EQ(ReadCommand(QStringLiteral("SetPenColor  Black")).PenColor, 0xFFFFFF);

    struct Case {
        const char* line;
        int oldWidth;
        int width;
    };
    // Width 0 is raised to 1. A bad or negative number keeps the old width, except that an old
    // width of 0 also ends as 1.
    const Case widths[] = {
        {"SetLineWidth 3", 7, 3},
        {"SetLineWidth 0", 7, 1},
        {"SetLineWidth abc", 0, 1},
        {"SetLineWidth abc", 7, 7},
        {"SetLineWidth -3", 7, 7},
    };
    for (const Case& c : widths)
        EXPECT_EQ(ReadCommand(QString::fromLatin1(c.line), c.oldWidth).PenWidth, c.width) << c.line;
}

TEST(ScriptReader, FontNameSizeAndStyleLetters)
{
    ReadResult r = ReadCommand(QStringLiteral("SetFont Arial,12,BI"));
    EXPECT_EQ(r.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(r.FontSize, 12);
    EXPECT_EQ(r.FontStyle, TFontStyles(TFontStyle::Bold) | TFontStyle::Italic);

    // Only uppercase letters count, so "bi" gives an empty style. The old underline is replaced,
    // as it is in every case here where the size parses.
    r = ReadCommand(QStringLiteral("SetFont Arial,12,bi"));
    EXPECT_EQ(r.FontSize, 12);
    EXPECT_EQ(r.FontStyle, TFontStyles());

    r = ReadCommand(QStringLiteral("SetFont Times New Roman ,14"));
    EXPECT_EQ(r.FontName, QStringLiteral("Times New Roman "));  // the name is taken as written
    EXPECT_EQ(r.FontStyle, TFontStyles());

    // A bad size leaves size and style, but the name is already set.
    r = ReadCommand(QStringLiteral("SetFont Arial,x"));
    EXPECT_EQ(r.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(r.FontSize, 9);
    EXPECT_EQ(r.FontStyle, TFontStyles(TFontStyle::Underline));

    // Without a comma the command is ignored entirely, so even the name stays "Old".
    EXPECT_EQ(ReadCommand(QStringLiteral("SetFont Arial")).FontName, QStringLiteral("Old"));
}

TEST(ScriptReader, CommentBeforeTypeNameBelongsToTheTypeName)
{
    struct Case {
        const char* line;
        const char* error;  // nullptr: a box is created
    };
    // The comment is cut right after the type name before matching, so all text up to ";", spaces
    // included, is the type. That makes "Box " and " Box" unknown, while the type name itself
    // ignores case.
    const Case cases[] = {
        {"Object Box;comment", nullptr},
        {"object BOX", nullptr},
        {"Object Box ;comment", "Unknown plan object: Box "},
        {"Object  Box", "Unknown plan object:  Box"},
        {"Object Arc", "Unknown plan object: Arc"},
    };
    for (const Case& c : cases) {
        TCorvanPlan plan;
        const QStringList lines{QStringLiteral("Scale 10,10"), QString::fromLatin1(c.line), QStringLiteral("End")};
        if (!c.error) {
            plan.SetPlanStrings(lines);
            EXPECT_NO_THROW(OnlyBox(plan)) << c.line;
            continue;
        }
        // A script that reads without error is itself a failure here; the message check runs only
        // when ECorvanPlanException is thrown.
        try {
            plan.SetPlanStrings(lines);
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const ECorvanPlanException& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
        }
    }
}

TEST(ScriptReader, UnknownTypeKeepsAndAppliesWhatCameBefore)
{
    TCorvanPlan plan;
    std::vector<int> progress;
    plan.OnParseProgress = [&](TCorvanPlan&, int percent) { progress.push_back(percent); };
    const QStringList lines = ScriptLines(R"(
Scale 500,500
Object Box
  X1=10
  Name=first
End
Object Bxo
Object Box
End
)");
    // Reading stops at "Object Bxo" and throws, but the first box with its two keys and the
    // Default layer created for it stay in the plan.
    EXPECT_THROW(plan.SetPlanStrings(lines), ECorvanPlanException);
    ASSERT_GE(plan.Layers().Count(), 1);
    EXPECT_EQ(plan.Layers()[0].Name(), QStringLiteral("Default"));
    const TPlanBox& box = OnlyBox(plan);
    EXPECT_EQ(box.X1(), 10);
    EXPECT_EQ(box.Name(), QStringLiteral("first"));
    // Reading stopped at line 6 of 8, and still reported the end.
    EXPECT_EQ(progress, (std::vector<int>{12, 25, 37, 50, 62, 75, 100}));
    // The error still leaves a current layer set.
    EXPECT_NE(plan.CurrentLayer(), nullptr);
}

TEST(ScriptReader, ProgressCountsEveryLineThenReportsTheEndAgain)
{
    TCorvanPlan plan;
    std::vector<int> progress;
    plan.OnParseProgress = [&](TCorvanPlan&, int percent) { progress.push_back(percent); };
    plan.SetPlanStrings({QStringLiteral("; comment"), QString(), QStringLiteral("Scale 5,5")});
    // Three lines report 33, 66 and 100 as each is read, including the comment and the empty line,
    // and reading ends with a further 100.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 100}));

    // No lines at all: nothing happens, not even progress.
    progress.clear();
    plan.SetPlanStrings({});
    EXPECT_TRUE(progress.empty());
}

TEST(ScriptReader, EmptyScriptLeavesOneEmptyDefaultLayer)
{
    TCorvanPlan plan;
    plan.SetPlanStrings(ScriptLines(R"(
NewLayer A,1
NewLayer B,1
Object Box
End
)"));
    ASSERT_EQ(plan.Layers().Count(), 2);

    // A script that has lines but creates nothing still replaces the two layers with a fresh empty
    // Default layer, which becomes current.
    plan.SetPlanStrings({QString(), QStringLiteral("   ; only a comment"), QStringLiteral("\t")});
    ASSERT_EQ(plan.Layers().Count(), 1);
    EXPECT_EQ(plan.Layers()[0].Name(), QStringLiteral("Default"));
    EXPECT_EQ(plan.Layers()[0].Count(), 0);
    EXPECT_EQ(plan.CurrentLayer(), &plan.Layers()[0]);

    // Assigning no lines keeps layers and objects.
    plan.SetPlanStrings({QStringLiteral("Object Box"), QStringLiteral("End")});
    plan.SetPlanStrings({});
    EXPECT_EQ(AllObjects(plan).size(), 1u);
}

TEST(ScriptReader, RepeatedNewLayerUpdatesTheFlagsOfTheLayer)
{
    TCorvanPlan plan;
    // Layer names match regardless of case, so "top,1,1" updates Top rather than adding a layer,
    // and the name stays as first written. Only two layers result, and the first one is current.
    plan.SetPlanStrings(ScriptLines(R"(
NewLayer Top,0
NewLayer Top
NewLayer Second,1,1
NewLayer top,1,1
NewLayer Second,1,0
)"));
    ASSERT_EQ(plan.Layers().Count(), 2);
    const TPlanLayer& top = plan.Layers()[0];
    EXPECT_EQ(top.Name(), QStringLiteral("Top"));
    EXPECT_TRUE(top.Visible());
    EXPECT_TRUE(top.Locked());
    // The numbers 0 and 1 follow the order in which the layers were created.
    EXPECT_EQ(top.Number(), 0);
    EXPECT_FALSE(plan.Layers()[1].Locked());
    EXPECT_EQ(plan.Layers()[1].Number(), 1);
    EXPECT_EQ(plan.CurrentLayer(), &top);

    // A new script replaces the layers, so "Hidden" is layer 0. Any text but "0" counts as true,
    // and in the next line a missing locked field reads as false.
    plan.SetPlanStrings({QStringLiteral("NewLayer Hidden,00,x")});
    EXPECT_TRUE(plan.Layers()[0].Visible());  // only exactly "0" is false
    EXPECT_TRUE(plan.Layers()[0].Locked());
    plan.SetPlanStrings({QStringLiteral("NewLayer Hidden,0")});
    EXPECT_FALSE(plan.Layers()[0].Visible());
    EXPECT_FALSE(plan.Layers()[0].Locked());
}

TEST(ScriptReader, PropertyLinesGoToTheObjectCreatedLast)
{
    TCorvanPlan plan;
    // Lines inside an object go to the object created last, not to the innermost open block. "End"
    // closes nothing for property lines, and surplus "End" lines raise no error. The ellipse gives
    // no Layer key and stays on layer 0, while the box moves to layer 1.
    plan.SetPlanStrings(ScriptLines(R"(
Scale 500,500
NewLayer Default,1,0
NewLayer Top,1,0
Object Box
  Layer=1
  Name=outer
  Object Ellipse
    X1=10
    Name=inner;the rest is a comment
  End
  X2=99
End
End
End
)"));
    const TPlanLayers& layers = plan.Layers();
    ASSERT_EQ(layers[1].Count(), 1);
    ASSERT_EQ(layers[0].Count(), 1);
    TPlanObject& outer = layers[1].Objects(0);
    auto& inner = dynamic_cast<TPlanEllipse&>(layers[0].Objects(0));
    EXPECT_EQ(outer.Name(), QStringLiteral("outer"));
    EXPECT_EQ(inner.Name(), QStringLiteral("inner"));
    // Creating an object before the enclosing one's End makes it a child of that object.
    EXPECT_EQ(inner.Parent(), &outer);
    EXPECT_EQ(outer.ChildCount(), 1);
    // After the child's "End", lines still belong to the child.
    EXPECT_EQ(inner.X2(), 99);
    EXPECT_EQ(dynamic_cast<TPlanBox&>(outer).X2(), 0);
}

TEST(ScriptReader, LibraryNamesDifferingInCaseKeepTheFirstEntry)
{
    auto bitmapHex = [](int width, int height) {
        TBitmap bitmap(width, height);
        QByteArray bytes;
        bitmap.SaveToStream(bytes);
        return StreamToHex(bytes);
    };
    TCorvanPlan plan;
    // Names are compared without regard to case, so the LOGO line is dropped and the 2-pixel-wide
    // Logo stays. The NoType line has no type and adds nothing, which leaves two entries, and the
    // second AniGif line is dropped like LOGO.
    plan.SetPlanStrings({
        QStringLiteral("StandardPicture Logo,Bitmap,0,") + bitmapHex(2, 3),
        QStringLiteral("StandardPicture LOGO,Bitmap,") + bitmapHex(5, 5),
        QStringLiteral("StandardPicture Empty,Bitmap,1,ZZ"),
        QStringLiteral("StandardPicture NoType"),
        QStringLiteral("StandardAniGif Anim,4749"),
        QStringLiteral("StandardAniGif anim,4749"),
    });
    ASSERT_EQ(plan.StandardPictureCount(), 2);
    EXPECT_EQ(plan.StandardPictures(0)->Name(), QStringLiteral("Logo"));
    EXPECT_EQ(plan.StandardPictures(0)->Width(), 2);
    EXPECT_EQ(plan.IndexOfStandardPicture(QStringLiteral("logo")), 0);
    // Data that does not load still makes an (empty) entry.
    EXPECT_TRUE(plan.StandardPictures(1)->Empty());
    EXPECT_EQ(plan.StandardAniGifCount(), 1);

    // Adding through the API with a name that differs only in case throws, and the message quotes
    // the name as given.
    try {
        plan.AddStandardPicture(QStringLiteral("lOgO"), TPicture());
        ADD_FAILURE() << "a duplicate name was accepted";
    } catch (const ECorvanPlanException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Standard Picture \"lOgO\" already exists"));
    }
    try {
        plan.AddStandardAniGif(QStringLiteral("ANIM"), TPlanStandardAniGif());
        ADD_FAILURE() << "a duplicate name was accepted";
    } catch (const ECorvanPlanException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Standard AniGif \"ANIM\" already exists"));
    }
}

TEST(ScriptReader, ReadingKeepsLibrariesScaleAndPenButReplacesLayers)
{
    TCorvanPlan plan;
    // The second read replaces only layers and objects; the scale, line width and picture library
    // from the first read stay.
    plan.SetPlanStrings({QStringLiteral("Scale 300,200"), QStringLiteral("SetLineWidth 4"),
        QStringLiteral("StandardPicture A,Bitmap,0,00")});
    plan.SetPlanStrings({QStringLiteral("Object Line"), QStringLiteral("End")});
    EXPECT_EQ(plan.ScaleX(), 300);
    EXPECT_EQ(plan.Pen().Width(), 4);
    EXPECT_EQ(plan.StandardPictureCount(), 1);
    // The line started with the plan's pen.
    EXPECT_EQ(AllObjects(plan).front()->Pen().Width(), 4);
}

TEST(ScriptReader, SplitsEightBitTextAtEveryKindOfLineEnd)
{
    struct Case {
        QByteArray text;
        QStringList lines;
    };
    const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
    // CR LF, a lone LF and a lone CR each end one line. A text that ends with a break adds no
    // empty last line, while a lone "\n" is one empty line. Each byte becomes the Latin-1
    // character of the same code.
    const Case cases[] = {
        {QByteArray("a\r\nb\r\n"), ab},
        {QByteArray("a\nb\n"), ab},
        {QByteArray("a\rb\r"), ab},
        {QByteArray("a\r\nb"), ab},  // last line without a break
        {QByteArray("a\n\rb"), {"a", "", "b"}},  // LF CR is two breaks
        {QByteArray("a\r\n\r\nb"), {"a", "", "b"}},
        {QByteArray("a\nb\0c\nd", 7), ab},  // a NUL ends the text
        {QByteArray(), {}},
        {QByteArray("\n"), {""}},
        {QByteArray("Name=\xe9t\xe9"), {QString::fromLatin1("Name=\xe9t\xe9")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCorvanPlan::SplitScriptText(c.text), c.lines) << c.text.toStdString();
}

TEST(ScriptReader, LoadFromFileReadsCrOnlyFilesAndReportsMissingOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.seb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines are separated by CR alone, and the last line has no break.
    file.write("Scale 640,480\rNewLayer Main,1,0\rObject Box\r  X2=40\rEnd");
    file.close();

    TCorvanPlan plan;
    // LoadFromFile opens and closes its own update bracket, so one taken outside is still open
    // afterwards at count 1.
    plan.BeginUpdate();
    plan.LoadFromFile(path);
    EXPECT_EQ(plan.UpdateCount(), 1);  // its own update bracket is closed again
    plan.EndUpdate();
    EXPECT_EQ(plan.ScaleX(), 640);
    EXPECT_EQ(plan.Layers()[0].Name(), QStringLiteral("Main"));
    EXPECT_EQ(OnlyBox(plan).X2(), 40);
    // PlanLines holds the five lines read from the file.
    EXPECT_EQ(plan.PlanLines().size(), 5);

    const QString missing = dir.filePath(QStringLiteral("missing.seb"));
    try {
        // A missing file throws while the box from before stays, and the update count returns to
        // zero after the EndUpdate above.
        plan.LoadFromFile(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const ECorvanPlanException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File %1 not found").arg(missing));
    }
    EXPECT_EQ(OnlyBox(plan).X2(), 40);  // unchanged
    EXPECT_EQ(plan.UpdateCount(), 0);
}

// A damaged book must not make the reader hold gigabytes of text lines.
TEST(ScriptReader, AFileBeyondTheScriptLimitLeavesThePlanEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.seb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Object Box\nEnd\n");
    // resize extends the file to one byte past MaxScriptFileSize without writing data.
    ASSERT_TRUE(file.resize(TCorvanPlan::MaxScriptFileSize + 1));  // sparse: no disk used
    file.close();

    TCorvanPlan plan;
    plan.SetPlanStrings({QStringLiteral("Object Box"), QStringLiteral("End")});
    // The refused file still leaves the plan without objects: the box read before is gone, and the
    // update count is back to zero.
    try {
        plan.LoadFromFile(path);
        ADD_FAILURE() << "no error for a file beyond the limit";
    } catch (const ECorvanPlanException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("%1 is larger than the 64 MiB a plan script may hold").arg(path));
    }
    EXPECT_TRUE(AllObjects(plan).empty());
    EXPECT_EQ(plan.UpdateCount(), 0);
}

TEST(ScriptReader, ErrorInLoadedFileEndsTheUpdateBracket)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.seb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The third line names an unknown type, so the box before it is kept while the error
    // propagates.
    file.write("Object Box\nEnd\nObject Nothing\n");
    file.close();

    TCorvanPlan plan;
    EXPECT_THROW(plan.LoadFromFile(path), ECorvanPlanException);
    // The exception still closes the update bracket that LoadFromFile opened.
    EXPECT_EQ(plan.UpdateCount(), 0);
    EXPECT_EQ(AllObjects(plan).size(), 1u);
}
