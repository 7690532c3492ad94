/*
 * Runs the book linter as a separate process on small books built in a temporary folder, and
 * checks what it prints and how it exits. LintBook writes a valid book of three spreads. Each
 * BrokenBook case changes that book in one way, and the parameterised test expects one output
 * line: the file and line, a phrase of the message, and exit code 1 for an error or 0 for a
 * warning. The remaining tests expect books that should pass to print nothing and exit 0. These
 * are the demo book, links whose spread names use a code page or UTF-8, and covers and backs
 * without a covering sheet.
 */
#include "tests/shell/BookFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace BookFixtures;

namespace {

// ExitCode stays -1 when the linter times out or does not exit normally. Lines holds standard
// output split on newlines, with empty lines dropped.
struct LintRun {
    int ExitCode = -1;
    QStringList Lines;
};

// Runs the linter synchronously on one book folder and collects its findings.
LintRun RunLint(const QString& bookDir)
{
    QProcess process;
    // The book folder is the linter's only argument.
    process.start(QUIRN_LINT, {bookDir});
    // After 60 seconds the run is abandoned and a default LintRun is returned. Its -1 and empty
    // Lines make the callers' expectations fail instead of hanging.
    if (!process.waitForFinished(60000))
        return {};
    // Only standard output is decoded and compared; standard error is never read.
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // A crash maps to -1, which matches neither the 0 nor the 1 the tests expect.
    return {
        process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, out.split(u'\n', Qt::SkipEmptyParts)};
}

// A page of 400 x 300 whose current layer covers it with a sheet that draws
// nothing, as a book's pages are made: every corner can be grabbed. Objects
// added after it begin at line 11.
const QByteArray SoundPage = "Scale 400,300\n"
                             "NewLayer Default,1,0\n"
                             "Object Box\n"
                             "  X1=0\n"
                             "  Y1=0\n"
                             "  X2=400\n"
                             "  Y2=300\n"
                             "  PenStyle=5\n"
                             "  BrushStyle=1\n"
                             "End\n";

QByteArray TextObject(const QByteArray& name, const QByteArray& caption)
{
    return "Object Text\n  X1=10\n  Y1=10\n  X2=200\n  Y2=40\n  Name=" + name + "\n  Caption=" + caption + "\nEnd\n";
}

// A sound book of three spreads: a cover, one inner spread and a back.
class LintBook {
public:
    // The Template line comes after every page name; NoTemplate and TemplateNotLast each break
    // that order.
    LintBook()
    {
        // The trailing slash lets Dir + file name join directly, and lets the test match book.Dir
        // + Where against the start of the printed line.
        Dir = Temp.path() + "/book/";
        QDir().mkpath(Dir);
        WriteFile(Dir + "index.seb", "cover.seb\nmiddle.seb\nback.seb\nTemplate=Plain,00000000FFFFFF\n");
        for (const char* page : {"cover.seb", "middle.seb", "back.seb"})
            WriteFile(Dir + page, SoundPage);
    }
    // Rewrites the whole file with text added at the end, so appended objects always start after
    // SoundPage's ten lines.
    void Append(const QString& file, const QByteArray& text) { WriteFile(Dir + file, ReadFile(Dir + file) + text); }

    // Owns the folder and removes it when the book is destroyed, so every test starts from a fresh
    // book.
    QTemporaryDir Temp;
    QString Dir;
};

// One way of breaking a valid book, and the finding it must produce.
struct BrokenBook {
    const char* Name;
    std::function<void(LintBook&)> Break;
    const char* Where;  // "FILE:LINE: error" or "FILE:LINE: warning", FILE relative to the book
    // A fragment the finding must contain somewhere, compared as UTF-8.
    const char* Says;
};

class QuirnLint : public ::testing::TestWithParam<BrokenBook> { };

// Builds the valid book, applies one change, and checks that the linter reports exactly that
// fault.
TEST_P(QuirnLint, ReportsTheOneFindingWithItsFileAndLine)
{
    LintBook book;
    GetParam().Break(book);
    const LintRun run = RunLint(book.Dir);
    // More or fewer lines fail at once, printing everything the linter said.
    ASSERT_EQ(run.Lines.size(), 1) << run.Lines.join('\n').toStdString();
    const QString line = run.Lines.front();
    // The finding must begin with the folder path, the relative file and line, the severity and ":
    // ".
    EXPECT_TRUE(line.startsWith(book.Dir + GetParam().Where + ": ")) << line.toStdString();
    EXPECT_TRUE(line.contains(QString::fromUtf8(GetParam().Says))) << line.toStdString();
    // The severity word in Where decides the expected exit code: an error gives 1, a lone warning
    // gives 0.
    EXPECT_EQ(run.ExitCode, QString(GetParam().Where).endsWith("error") ? 1 : 0);
}

// The last argument names each instance after its case's Name.
INSTANTIATE_TEST_SUITE_P(OneFault, QuirnLint,
    ::testing::Values(
        BrokenBook{"NoIndex", [](LintBook& b) { QFile::remove(b.Dir + "index.seb"); }, "index.seb:1: error", "missing"},
        BrokenBook{"NoTemplate", [](LintBook& b) { WriteFile(b.Dir + "index.seb", "cover.seb\nback.seb\n"); },
            "index.seb:1: error", "Template="},
        BrokenBook{"TemplateNotLast",
            [](LintBook& b) { WriteFile(b.Dir + "index.seb", "cover.seb\nTemplate=,\nback.seb\n"); },
            "index.seb:3: error", "last line"},
        BrokenBook{"NameTheContainerCannotHold",
            [](LintBook& b) {
                // The second spread's name is 30 bytes long, and the message must cite 29 bytes.
                // Keeping the template line last leaves that name as the only finding.
                WriteFile(b.Dir + "index.seb", "cover.seb\nabcdefghijklmnopqrstuvwxyz.seb\nTemplate=,\n");
            },
            "index.seb:2: error", "29 bytes"},
        BrokenBook{"TemplateWithoutColour",
            [](LintBook& b) {
                WriteFile(b.Dir + "index.seb", "cover.seb\nmiddle.seb\nback.seb\nTemplate=Plain,00000000GGGGGG\n");
            },
            "index.seb:4: error", "not a valid page colour"},
        BrokenBook{"BookLargerThanTheReaderShows",
            [](LintBook& b) {
                WriteFile(
                    b.Dir + "cover.seb", ReadFile(b.Dir + "cover.seb").replace("Scale 400,300", "Scale 5000,300"));
            },
            "cover.seb:1: error", "5000 x 300 pixels"},
        BrokenBook{"PageWithoutScript", [](LintBook& b) { QFile::remove(b.Dir + "middle.seb"); }, "index.seb:2: error",
            "no script"},
        BrokenBook{"ScriptNoIndexLineNames", [](LintBook& b) { WriteFile(b.Dir + "draft.seb", SoundPage); },
            "draft.seb:1: warning", "not part of the book"},
        BrokenBook{"UnknownObjectType", [](LintBook& b) { b.Append("middle.seb", "Object Wobble\nEnd\n"); },
            "middle.seb:11: error", "Unknown plan object: Wobble"},
        BrokenBook{"ObjectLineWithoutType", [](LintBook& b) { b.Append("middle.seb", "Object\nEnd\n"); },
            "middle.seb:11: warning", "names no object type"},
        BrokenBook{"UnreadableNumber",
            [](LintBook& b) { b.Append("middle.seb", "Object Box\n  X1=10\n  Y1=1O\n  X2=20\n  Y2=20\nEnd\n"); },
            "middle.seb:13: warning", "\"1O\" is not a number"},
        BrokenBook{"UnreadableColour",
            [](LintBook& b) {
                b.Append("middle.seb", "Object Box\n  X1=10\n  Y1=10\n  X2=20\n  Y2=20\n  PenColor=Blu\nEnd\n");
            },
            "middle.seb:16: warning", "\"Blu\" is not a colour"},
        BrokenBook{"UnreadableFlag",
            [](LintBook& b) {
                WriteFile(b.Dir + "back.seb", ReadFile(b.Dir + "back.seb").replace("Default,1,0", "Default,yes,0"));
            },
            "back.seb:2: warning", "\"yes\" is not a flag"},
        BrokenBook{"PictureThatDoesNotDecode",
            [](LintBook& b) {
                // The warning points at the Graphic line, 17, not at the Object line.
                b.Append("middle.seb",
                    "Object Picture\n  X1=10\n  Y1=10\n  X2=20\n  Y2=20\n  Type=Bitmap\n"
                    "  Graphic=424D0102030405\nEnd\n");
            },
            "middle.seb:17: warning", "does not decode"},
        BrokenBook{"LibraryReferenceToNoEntry",
            [](LintBook& b) {
                // The library name is written in mixed case but reported in capitals.
                b.Append("middle.seb", "Object Picture\n  X1=10\n  Y1=10\n  X2=20\n  Y2=20\n  Graphic=%Horse%\nEnd\n");
            },
            "middle.seb:16: warning", "no entry \"HORSE\""},
        BrokenBook{"MorePointsThanAnObjectMayHave",
            [](LintBook& b) { b.Append("middle.seb", "Object PolyLine\n  PointCount=20000\n  X1=10\n  Y1=10\nEnd\n"); },
            "middle.seb:12: warning", "20000 points are more than the 16384"},
        BrokenBook{"LinkToNoSpread", [](LintBook& b) { b.Append("middle.seb", TextObject("Link,nowhere.seb", "Go")); },
            "middle.seb:11: error", "\"nowhere\""},
        BrokenBook{"LinkToNoSpreadNamesItAsThePageShows",
            [](LintBook& b) {
                // The literal is split after the hex escape so that the following e is not read as
                // part of the escape. The expected message shows the spread name converted to
                // UTF-8.
                b.Append("middle.seb",
                    TextObject("Link,l\x91"
                               "ete.seb",
                        "Go"));
            },
            "middle.seb:11: error",
            "\"l\xe2\x80\x98"
            "ete\""},
        BrokenBook{"HttpsIsNoLink",
            [](LintBook& b) { b.Append("middle.seb", TextObject("Site", "https://example.org")); },
            "middle.seb:11: warning", "only http://"},
        // UTF-8 in a script that is not all UTF-8 (the comment's byte is Windows-1252).
        BrokenBook{"TextOutsideItsCodePage",
            [](LintBook& b) { b.Append("middle.seb", TextObject("Cafe", "Caf\xC3\xA9") + "; na\xEFve\n"); },
            "middle.seb:11: warning", "UTF-8"},
        BrokenBook{"Utf8LetterTheCodePageLacks",
            [](LintBook& b) { b.Append("middle.seb", TextObject("Beetle", "\xD0\x96")); }, "middle.seb:17: error",
            "holds \"\xD0\x96\", which the code page of its font's character set (1)"},
        BrokenBook{"ObjectOutsideThePage",
            [](LintBook& b) { b.Append("middle.seb", "Object Box\n  X1=500\n  Y1=10\n  X2=600\n  Y2=20\nEnd\n"); },
            "middle.seb:11: warning", "outside the page"},
        BrokenBook{"CornerWithNothingToPress",
            [](LintBook& b) {
                WriteFile(b.Dir + "middle.seb",
                    ReadFile(b.Dir + "middle.seb").replace("Y1=0\n", "Y1=100\n")
                        + "Object Box\n  X1=0\n  Y1=0\n  X2=200\n  Y2=100\n  BrushStyle=1\nEnd\n");
            },
            "middle.seb:1: warning", "top right corner"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The example book shipped in the source tree must lint with no findings.
TEST(QuirnLintDemo, TheDemoBookIsClean)
{
    const LintRun run = RunLint(QUIRN_SOURCE_DIR "/examples/demo-book");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Lines.isEmpty()) << run.Lines.join('\n').toStdString();
}

TEST(QuirnLintLinks, ALinkFindsASpreadWhoseNameHoldsAWindows1252Letter)
{
    // The index names "l’ete" in its own code page; the script's file name is UTF-8.
    LintBook book;
    // The index names the inner spread with a byte from its own code page.
    WriteFile(book.Dir + "index.seb",
        "cover.seb\nl\x92"
        "ete.seb\nback.seb\nTemplate=Plain,00000000FFFFFF\n");
    // On disk the script carries the same name in UTF-8; the rename must succeed or the link would
    // have nothing to find.
    ASSERT_TRUE(QFile::rename(book.Dir + "middle.seb",
        book.Dir
            + QString::fromUtf8("l\xe2\x80\x99"
                                "ete.seb")));
    // The link spells the name in capitals with the same code-page byte. A clean run means the
    // lookup folds case and matches the UTF-8 file name.
    book.Append("cover.seb",
        TextObject("Link,L\x92"
                   "ETE.seb",
            "Summer"));
    const LintRun run = RunLint(book.Dir);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Lines.isEmpty()) << run.Lines.join('\n').toStdString();
}

// A book typed in UTF-8 is checked as it will be packed: its captions in
// their code pages, its links naming the spreads of its UTF-8 index.
TEST(QuirnLintUtf8, ABookTypedInUtf8IsCheckedAsItIsPacked)
{
    LintBook book;
    // A fourth spread is named in UTF-8 in the index, between middle and back.
    WriteFile(book.Dir + "index.seb",
        "cover.seb\nmiddle.seb\n\xC3\xA9t\xC3\xA9.seb\nback.seb\nTemplate=Plain,00000000FFFFFF\n");
    // Its script is written under the UTF-8 file name so the link below resolves.
    WriteFile(book.Dir + QString::fromUtf8("\u00E9t\u00E9.seb"), SoundPage);
    // The replace edits only the End line, since no other bytes of that block contain "End".
    // FontCharset=204 gives the second caption a code page holding its letters. Under the default
    // character set, Utf8LetterTheCodePageLacks expects such a letter to be rejected.
    book.Append("middle.seb",
        TextObject("Link,\xC3\xA9t\xC3\xA9.seb", "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D")
            + TextObject("Beetle", "\xD0\x96\xD1\x83\xD0\xBA").replace("End", "  FontCharset=204\nEnd"));
    const LintRun run = RunLint(book.Dir);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Lines.isEmpty()) << run.Lines.join('\n').toStdString();
}

TEST(QuirnLintDemo, OnlyTheInnerSpreadsNeedGrabbableCorners)
{
    // The cover and the back turn by one side only; they are not held to it.
    LintBook book;
    // The cover and back keep only their scale and layer, with no sheet over their corners.
    for (const char* page : {"cover.seb", "back.seb"})
        WriteFile(book.Dir + page, "Scale 400,300\nNewLayer Default,1,0\n");
    const LintRun run = RunLint(book.Dir);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Lines.isEmpty()) << run.Lines.join('\n').toStdString();
}

}  // namespace
