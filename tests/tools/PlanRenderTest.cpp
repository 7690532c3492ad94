/*
 * Runs the plan-render program as a child process to paint a plan script into a PNG or BMP file,
 * and checks pixels, exit codes and standard error. Before each test the fixture writes three
 * scripts: a page that paints, one that stops on an unknown object, and one whose caption needs a
 * letter its code page lacks. Tests compare rendered images with each other or with what Qt's own
 * image reader produces, and probe a few pixels.
 */
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

struct RenderRun {
    int ExitCode = -1;
    std::string Errors;
};

// Only the exit code and standard error are kept. A run past 60 seconds, or one that does not exit
// normally, gives exit code -1.
RenderRun RunRender(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLAN_RENDER), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardError().toStdString()};
}

// A 200 x 100 page: a red box with a blue gradient circle on top, an xor line.
const char* const Page = "Scale 200,100\n"
                         "Object Box\n  X1=10\n  Y1=10\n  X2=110\n  Y2=90\n  BrushStyle=0\n  BrushColor=Red\nEnd\n"
                         "Object Circle\n  X=100\n  Y=50\n  Radius=30\n  GradientActive=1\n  GradientStartColor=Blue\n"
                         "  GradientEndColor=Lime\nEnd\n"
                         "Object Line\n  X1=0\n  Y1=95\n  X2=200\n  Y2=95\n  PenMode=14\n  PenColor=Yellow\nEnd\n";

class PlanRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        QFile file(Path("page.seb"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Page);
        QFile stops(Path("stops.seb"));
        ASSERT_TRUE(stops.open(QIODevice::WriteOnly));
        stops.write("Scale 200,100\nObject Nope\nEnd\n");
        QFile lacks(Path("lacks.seb"));
        ASSERT_TRUE(lacks.open(QIODevice::WriteOnly));
        lacks.write("Scale 200,100\nObject Text\n  Caption=\xD0\x96\nEnd\n");  // no Cyrillic in Windows-1252
    }
    QString Path(const char* name) const { return FTemp.filePath(QString::fromLatin1(name)); }

    QTemporaryDir FTemp;
};

}  // namespace

TEST_F(PlanRender, PngHoldsTheSamePixelsAsTheSavedBitmap)
{
    // Each option set runs twice, once per output format, and the two images must match pixel for
    // pixel once both are converted to RGB32.
    for (const QStringList& options : {QStringList{}, QStringList{"--size", "300x100", "--color", "Navy"}}) {
        const RenderRun png = RunRender(options + QStringList{Path("page.seb"), Path("page.png")});
        const RenderRun bmp = RunRender(options + QStringList{Path("page.seb"), Path("page.bmp")});
        ASSERT_EQ(png.ExitCode, 0) << png.Errors;
        ASSERT_EQ(bmp.ExitCode, 0) << bmp.Errors;
        const QImage fromPng = QImage(Path("page.png")).convertToFormat(QImage::Format_RGB32);
        const QImage fromBmp = QImage(Path("page.bmp")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(fromPng.isNull());
        EXPECT_EQ(fromPng, fromBmp) << options.join(' ').toStdString();

        const bool wide = !options.isEmpty();
        EXPECT_EQ(fromPng.size(), wide ? QSize(300, 100) : QSize(200, 100));
        // (20, 20) and (30, 20) are expected inside the red box. (180, 20) and (250, 20) show the
        // background: black by default and navy with --color Navy.
        EXPECT_EQ(fromPng.pixel(wide ? 30 : 20, 20), qRgb(255, 0, 0));
        EXPECT_EQ(fromPng.pixel(wide ? 250 : 180, 20), wide ? qRgb(0, 0, 128) : qRgb(0, 0, 0));
        // The xor line at y 95 is yellow (255, 255, 0) on the default black. On navy (0, 0, 128)
        // the bits combine to (255, 255, 128).
        EXPECT_EQ(fromPng.pixel(wide ? 250 : 180, 95),
            wide ? qRgb(255, 255, 128) : qRgb(255, 255, 0));  // xor with the colour
    }
}

TEST_F(PlanRender, ProblemsExitWithAMessageAndWriteNothing)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{Path("missing.seb"), Path("out.png")}, 2, "not found"},
        {{Path("stops.seb"), Path("out.png")}, 2, "stops.seb:2: error: Unknown plan object: Nope"},
        {{Path("lacks.seb"), Path("out.png")}, 2, "lacks.seb:3: error: the caption holds"},
        {{"--color", "Mauve", Path("page.seb"), Path("out.png")}, 2, "Mauve"},
        {{"--size", "0x10", Path("page.seb"), Path("out.png")}, 2, "size"},
        {{Path("page.seb"), Path("out.gif")}, 2, ".png"},
        {{Path("page.seb"), Path("no/such/folder/out.bmp")}, 1, "out.bmp"},
    };
    for (const Case& c : cases) {
        const RenderRun run = RunRender(c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Errors;
        EXPECT_NE(run.Errors.find(c.message), std::string::npos) << run.Errors;
        // The last case writes out.bmp into another folder, so out.png must be absent after every
        // case, including the cases that name it.
        EXPECT_FALSE(QFile::exists(Path("out.png")));
    }
}

// A script typed in UTF-8 is painted as the book will hold it: with each
// caption in its font's code page.
TEST_F(PlanRender, AUtf8ScriptPaintsAsItsCodePageTextDoes)
{
    const QByteArray script
        = "Scale 200,100\nObject Text\n  X1=0\n  Y1=0\n  X2=200\n  Y2=50\n  FontSize=14\n  Caption=%1\nEnd\n"
          "Object Text\n  X1=0\n  Y1=50\n  X2=200\n  Y2=100\n  FontSize=14\n  FontCharset=204\n"
          "  Caption=%2\nEnd\n";
    const struct {
        const char* Name;
        QByteArray Cafe;  // Café – “ok”
        QByteArray Beetle;  // Жук
    } forms[] = {{"utf8", "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D", "\xD0\x96\xD1\x83\xD0\xBA"},
        {"codepages", "Caf\xE9 \x96 \x93ok\x94", "\xC6\xF3\xEA"}};
    QImage images[2];
    // Both forms fill the same template, with only the two captions substituted, and render to
    // separate files.
    for (int i = 0; i < 2; ++i) {
        const QString seb = Path(forms[i].Name) + ".seb";
        QFile file(seb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(script).replace("%1", forms[i].Cafe).replace("%2", forms[i].Beetle));
        file.close();
        const RenderRun run = RunRender({seb, Path(forms[i].Name) + ".png"});
        ASSERT_EQ(run.ExitCode, 0) << run.Errors;
        images[i] = QImage(Path(forms[i].Name) + ".png").convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_FALSE(images[0].isNull());
    // A single null check is enough, because a null second image could not equal a valid first
    // one.
    EXPECT_EQ(images[0], images[1]);
}

// Animated pictures are painted at their first frame: an animated GIF of 100 x
// 100 at its own size shows the pixels Qt's own reader gives its first frame.
TEST_F(PlanRender, AnAnimatedGifShowsItsFirstFrame)
{
    const QString gifPath = QStringLiteral(QUIRN_TESTDATA "/gif/pillow-dispose_bgnd.gif");
    QFile gif(gifPath);
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    QFile page(Path("gif.seb"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        "Scale 100,100\nObject AniGif\n  X2=100\n  Y2=100\n  Graphic=" + gif.readAll().toHex().toUpper() + "\nEnd\n");
    page.close();

    const RenderRun run = RunRender({Path("gif.seb"), Path("gif.png")});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const QImage shown = QImage(Path("gif.png")).convertToFormat(QImage::Format_RGB32);
    const QImage first = QImage(gifPath).convertToFormat(QImage::Format_RGB32);
    // The size check confirms that the GIF fills the 100 x 100 box at its own size, so no scaling
    // enters the comparison.
    ASSERT_EQ(first.size(), QSize(100, 100));
    EXPECT_EQ(shown, first);
}

// A value the reader cannot use is told with its line, and the page is still painted.
TEST_F(PlanRender, AValueItCannotUseIsAWarningAndThePageIsPainted)
{
    QFile page(Path("points.seb"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("Scale 200,100\nObject PolyLine\n  PointCount=20000\n  X1=5\n  Y1=5\nEnd\n");
    page.close();

    const RenderRun run = RunRender({Path("points.seb"), Path("points.png")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors,
        "plan-render: " + Path("points.seb").toStdString()
            + ":3: warning: 20000 points are more than the 16384 an object may have; "
              "the points after point 16384 are not read\n");
    EXPECT_FALSE(QImage(Path("points.png")).isNull());
}
