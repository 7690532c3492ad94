/*
 * Runs the plan-fmt program as a child process on scripts written to a temporary folder, and
 * checks its exit code, standard output and standard error. The fixture's Script writes each text
 * to the same page.seb and returns the path, and RunFmt runs the program on it and collects the
 * results. Most tests feed the output back through Script and RunFmt and expect identical text,
 * which checks that formatting is stable. Helpers build expected object blocks in the program's
 * own layout, with keys indented by two spaces.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// ExitCode stays -1 when the program timed out or did not exit normally, so such a run never
// matches an expected code.
struct FmtRun {
    int ExitCode = -1;
    std::string Output;
    std::string Errors;
};

FmtRun RunFmt(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLAN_FMT), arguments);
    // A run still going after 60 seconds returns the default FmtRun: exit code -1 and empty
    // output.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

class PlanFmt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FTemp.isValid()); }

    // Every call overwrites the same page.seb, so a returned path holds the latest text only until
    // the next call. The QFile closes when the function returns, so the bytes are on disk before
    // the program starts.
    QString Script(const QByteArray& text)
    {
        const QString path = FTemp.filePath(QStringLiteral("page.seb"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir FTemp;
};

// What both scripts below come out as.
const char* const Formatted = "Scale 300,200\n"
                              "SetPenColor White\n"
                              "SetBrushColor Black\n"
                              "SetLineWidth 1\n"
                              "NewLayer A,1,0\n"
                              "Object Box\n"
                              "  X1=5\n"
                              "  Note=\xe9t\xe9\n"
                              "  ID=0\n"
                              "  Layer=0\n"
                              "  PenColor=White\n"
                              "  PenStyle=0\n"
                              "  PenMode=4\n"
                              "  PenWidth=1\n"
                              "  BrushColor=Black\n"
                              "  BrushStyle=1\n"
                              "  Cursor=0\n"
                              "  ReadOnly=0\n"
                              "  GradientStartColor=Black\n"
                              "  GradientEndColor=Black\n"
                              "  GradientDirection=0\n"
                              "  GradientColors=255\n"
                              "  GradientActive=0\n"
                              "  Visible=1\n"
                              "  Y1=0\n"
                              "  X2=0\n"
                              "  Y2=0\n"
                              "End\n";

}  // namespace

// A script with CR LF line ends, comments and an 8-bit character comes out
// canonical with its bytes kept, and formatting that output changes nothing.
TEST_F(PlanFmt, PrintsTheCanonicalScript)
{
    // The comment lines vanish and the leading blanks are dropped. The lowercase setpencolor with
    // a numeric colour comes out as SetPenColor White, and 01 becomes 1. A SetBrushColor line that
    // is not in the input appears. X1 and Note lead the key list, and the remaining keys are
    // filled in after them.
    const std::string expected = Formatted;
    const FmtRun run = RunFmt({Script("; page\r\n  Scale 300,200;size\r\nsetpencolor 16777215\r\nSetLineWidth 01\r\n"
                                      "NewLayer A,1,0\r\nObject Box\r\n X1=5\r\n Note=\xe9t\xe9\r\nEnd\r\n")});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    EXPECT_EQ(run.Output, expected);

    // Running the program on its own output must give the same text, so the canonical form is a
    // fixed point.
    const FmtRun again = RunFmt({Script(QByteArray::fromStdString(run.Output))});
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_EQ(again.Output, expected);
}

TEST_F(PlanFmt, AReadErrorStillPrintsWhatWasBuilt)
{
    const QString script = Script("Scale 300,200\nNewLayer A,1,0\nObject Box\n X1=5\n Note=\xe9t\xe9\n"
                                  "End\nObject Nope\nEnd\n");
    const FmtRun run = RunFmt({script});
    EXPECT_EQ(run.ExitCode, 1);
    // The message is one line on standard error: the script path, the line number and the text.
    EXPECT_EQ(run.Errors, script.toStdString() + ":7: error: Unknown plan object: Nope\n");
    EXPECT_EQ(run.Output, Formatted);
}

TEST_F(PlanFmt, BadUsageAndMissingFilesPrintNoScript)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* error;
    };
    const QString missing = FTemp.filePath(QStringLiteral("missing.seb"));
    // No arguments and two arguments are usage errors with exit 2. A missing file and a folder
    // given as the script both exit 1 and say not found. No case prints anything on standard
    // output.
    const Case cases[] = {
        {{}, 2, "Usage: plan-fmt SCRIPT\n"},
        {{missing, missing}, 2, "Usage: plan-fmt SCRIPT\n"},
        {{missing}, 1, nullptr},
        {{FTemp.path()}, 1, nullptr},
    };
    for (const Case& c : cases) {
        const FmtRun run = RunFmt(c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.Output, "");
        if (c.error) {
            EXPECT_NE(run.Errors.find(c.error), std::string::npos) << run.Errors;
        } else {
            EXPECT_NE(run.Errors.find("not found"), std::string::npos) << run.Errors;
        }
    }
}

namespace {

// Reads a test data file as uppercase hexadecimal, the form picture data takes in a script. A file
// that cannot be opened fails the check and yields empty bytes.
QByteArray TestFileHex(const char* name)
{
    QFile file(QStringLiteral(QUIRN_TESTDATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toHex().toUpper();
}

}  // namespace

// Pictures, library entries and the background come back as they were
// written, also where this build cannot decode the data.
TEST_F(PlanFmt, KeepsEveryPictureLine)
{
    const QByteArray jpeg = TestFileHex("jpeg/wuffs-peacock.default.jpeg");
    const QByteArray gif = TestFileHex("gif/wuffs-artificial-background-color.gif");
    const QByteArray bmp = TestFileHex("bmpsuite/g/pal1.bmp");
    // Library names are written back as defined, such as Peacock and Dots. References to them come
    // out in uppercase whatever case the script used: %Peacock% becomes %PEACOCK% and %dots%
    // becomes %DOTS%. Keys gain a two-space indent where the input had one.
    const QList<QByteArray> kept{
        "StandardPicture Peacock,JPEG,0," + jpeg,
        "StandardPicture Damaged,JPEG,1,FFD8FF00",
        "StandardAniGif Dots," + gif,
        "StandardAniGif Cut,47494638",
        "  Graphic=%PEACOCK%",
        "  Graphic=" + gif,
        "  Graphic=%DOTS%",
    };
    const QByteArray script = "Scale 300,200\nBackgroundPicture Bitmap,0," + bmp + "\n" + kept[0] + "\n" + kept[1]
        + "\n" + kept[2] + "\n" + kept[3] + "\nObject Picture\n Graphic=%Peacock%\nEnd\nObject AniGif\n Graphic=" + gif
        + "\nEnd\nObject AniGif\n Graphic=%dots%\nEnd\n";
    const FmtRun run = RunFmt({Script(script)});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const QList<QByteArray> lines = QByteArray::fromStdString(run.Output).split('\n');
    for (const QByteArray& line : kept)
        EXPECT_TRUE(lines.contains(line)) << line.left(60).toStdString();
    // The background line is matched only by its start and must appear exactly once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const QByteArray& l) { return l.startsWith("BackgroundPicture Bitmap,0,424D"); }),
        1);

    const FmtRun again = RunFmt({Script(QByteArray::fromStdString(run.Output))});
    EXPECT_EQ(again.Output, run.Output);
}

namespace {

// A text block as plan-fmt writes it, with a caption of the given bytes.
QByteArray CanonicalTextBlock(const QByteArray& caption, int charset)
{
    // The block follows plan-fmt's output layout, so a script built from these blocks can be
    // compared with the output byte for byte.
    return "Object Text\n  X1=10\n  Caption=" + caption + "\n  FontCharset=" + QByteArray::number(charset)
        + "\n  ID=0\n  Layer=0\n  PenColor=White\n  PenStyle=0\n  PenMode=2\n  PenWidth=1\n  BrushColor=Black\n"
          "  BrushStyle=1\n  Cursor=0\n  ReadOnly=0\n  GradientStartColor=Black\n  GradientEndColor=Black\n"
          "  GradientDirection=0\n  GradientColors=255\n  GradientActive=0\n  Visible=1\n  Y1=0\n  X2=0\n  Y2=0\n"
          "  FontName=MS Sans Serif\n  FontSize=8\n  FontColor=White\n  Alignment=Center\n  Escapement=0\nEnd\n";
}

}  // namespace

// Captions in Windows-1252, Windows-1251 and Shift-JIS in one script: each
// caption's bytes come back exactly, whatever code page its font selects.
TEST_F(PlanFmt, KeepsTheBytesOfCaptionsInEveryCodePage)
{
    // The three captions differ only in their bytes and FontCharset. The whole output must equal
    // the input, so the formatter re-encodes no caption.
    const QByteArray script = "Scale 300,200\nSetPenColor White\nSetBrushColor Black\nSetLineWidth 1\nNewLayer A,1,0\n"
        + CanonicalTextBlock("\x93Quirn\x94 \x80 5\x85", 0) + CanonicalTextBlock("\xC6\xE5\xEB\xF2\xFB\xE9", 204)
        + CanonicalTextBlock("\x93\xFA\x96\x7B\x8C\xEA \x81\x75\x5C\x81\x76", 128);
    const FmtRun run = RunFmt({Script(script)});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Output, script.toStdString());
}

namespace {

// An object block of the given type and key lines, each indented as plan-fmt indents them.
QByteArray Block(const char* type, const QList<QByteArray>& keys)
{
    // Keys are passed without indent and each gets two spaces, so the same strings can be looked
    // up among the output lines.
    QByteArray block = QByteArray("Object ") + type + "\n";
    for (const QByteArray& key : keys)
        block += "  " + key + "\n";
    return block + "End\n";
}

}  // namespace

// Lines whose value the plan cannot hold or cannot know come back as the
// author wrote them; a value the reader could not use is one warning on
// stderr with its line, and formatting the output again changes nothing.
TEST_F(PlanFmt, WritesBackWhatItCannotHoldAndWarnsWhereItCannotUseIt)
{
    struct Case {
        const char* name;
        QByteArray script;
        QList<QByteArray> kept;
        const char* warning;  // "LINE: warning: text", or nothing
    };
    const QByteArray jpeg = TestFileHex("jpeg/wuffs-peacock.default.jpeg");
    const QByteArray gif = TestFileHex("gif/wuffs-artificial-background-color.gif");
    // A PolyLine that declares 20000 points but gives only points 1 and 20000.
    QByteArray manyPoints = "Scale 300,200\n" + Block("PolyLine", {"PointCount=20000", "X1=5", "Y1=6"});
    // The string holds a single End at this point, so the replace puts the last point's lines just
    // before it.
    manyPoints.replace("End\n", "  X20000=7\n  Y20000=8\nEnd\n");
    const Case cases[] = {
        {"frames of a strip that is no bitmap",
            "Scale 300,200\n" + Block("AniPicture", {"ImageCount=4", "Type=JPEG", "Graphic=" + jpeg})
                + Block("AniPicture", {"ImageCount=3", "Type=GIF", "Graphic=" + gif}),
            {"  ImageCount=4", "  ImageCount=3"}, nullptr},
        {"frames of a strip that does not decode",
            "Scale 300,200\n" + Block("AniPicture", {"ImageCount=$4", "Type=JPEG", "Graphic=FFD8FF00"}),
            {"  ImageCount=$4", "  Graphic=FFD8FF00"}, "5: warning: the picture's data does not decode"},
        {"transparency of a library entry that does not decode",
            "Scale 300,200\nStandardPicture Damaged,JPEG,1,FFD8FF00\n"
                + Block("Picture", {"Transparent=1", "Graphic=%damaged%"}),
            {"  Transparent=1", "  Graphic=%DAMAGED%"},
            "2: warning: the data of library picture \"Damaged\" does not decode"},
        {"more points than an object may have", manyPoints,
            {"  PointCount=20000", "  X1=5", "  X16384=0", "  X20000=7", "  Y20000=8"},
            "3: warning: 20000 points are more than the 16384 an object may have"},
    };
    for (const Case& c : cases) {
        const QString script = Script(c.script);
        const FmtRun run = RunFmt({script});
        ASSERT_EQ(run.ExitCode, 0) << c.name << "\n" << run.Errors;
        const QList<QByteArray> lines = QByteArray::fromStdString(run.Output).split('\n');
        for (const QByteArray& line : c.kept)
            EXPECT_TRUE(lines.contains(line)) << c.name << ": " << line.toStdString();
        const std::string warning = c.warning ? script.toStdString() + ":" + c.warning : std::string();
        // Without a warning both sides are empty and this check passes trivially. The newline
        // count below then requires that no line was written to standard error.
        EXPECT_EQ(run.Errors.substr(0, warning.size()), warning) << c.name;
        EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), c.warning ? 1 : 0) << c.name << "\n"
                                                                                             << run.Errors;

        // Formatting the output again must reproduce it, the warning cases included.
        const FmtRun again = RunFmt({Script(QByteArray::fromStdString(run.Output))});
        EXPECT_EQ(again.Output, run.Output) << c.name;
    }
}
