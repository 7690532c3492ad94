// A long session of random input: pointer moves, presses, drags, releases,
// wheel turns, keys and context-menu choices (never Exit) on the demo book and
// on a book of pictures and links. The reader must keep answering (no two
// seconds without progress while input waits), must not crash, and must
// leave no working folder after Esc.
//
// QUIRN_MONKEY_SEED repeats a run (the seed of each run is printed);
// QUIRN_MONKEY_EVENTS sets the events per book (5,000: 10,000 in all); QUIRN_MONKEY_READER
// runs another build of the reader, for example one under the sanitizers;
// QUIRN_MONKEY_SHOT names a PNG for a screenshot when the reader does not end.

#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <utility>

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QString Reader()
{
    const QString other = qEnvironmentVariable("QUIRN_MONKEY_READER");
    return other.isEmpty() ? QStringLiteral(QUIRN_READER) : other;
}

QString PackWith(const XSession& session, const QList<QPair<QString, QByteArray>>& files, const QString& name)
{
    const QString dir = session.TempDir() + QLatin1Char('/') + name + QStringLiteral("-src");
    QDir().mkpath(dir);
    for (const auto& [file, bytes] : files) {
        QFile out(dir + QLatin1Char('/') + file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + out.fileName().toStdString());
    }
    const QString book = session.TempDir() + QLatin1Char('/') + name;
    session.Run(QStringLiteral(QUIRN_PACK), {QStringLiteral("--reader"), Reader(), QStringLiteral("-o"), book, dir});
    return book;
}

QString DemoBook(const XSession& session)
{
    const QDir demo(QStringLiteral(QUIRN_SOURCE_DIR "/examples/demo-book"));
    QList<QPair<QString, QByteArray>> files;
    for (const QString& name : demo.entryList({QStringLiteral("*.seb")}, QDir::Files))
        files.append({name, ReadBytes(demo.filePath(name))});
    return PackWith(session, files, QStringLiteral("demo"));
}

QByteArray Object(const char* type, const QRect& r, const QByteArray& keys)
{
    return QByteArray("Object ") + type + "\r\n  X1=" + QByteArray::number(r.left())
        + "\r\n  Y1=" + QByteArray::number(r.top()) + "\r\n  X2=" + QByteArray::number(r.right() + 1)
        + "\r\n  Y2=" + QByteArray::number(r.bottom() + 1) + "\r\n" + keys + "End\r\n";
}

QByteArray Link(const QRect& r, const QByteArray& keys)
{
    return Object("Text", r, keys + "  FontName=Arial\r\n  FontSize=14\r\n  FontColor=Black\r\n  BrushStyle=1\r\n");
}

QString PicturesAndLinksBook(const XSession& session)
{
    const QString testdata = QStringLiteral(QUIRN_SOURCE_DIR "/tests/testdata/");
    const QByteArray jpeg = ReadBytes(testdata + "jpeg/jpeg-decoder-mozilla-jpg-progressive.jpg").toHex().toUpper();
    const QByteArray gif = ReadBytes(testdata + "gif/wuffs-muybridge.gif").toHex().toUpper();
    const QByteArray paper = Object("Box", QRect(0, 0, 800, 600), "  BrushColor=White\r\n  BrushStyle=0\r\n");
    const QByteArray links = Link(QRect(450, 60, 300, 30), "  Caption=reader@example.com\r\n")
        + Link(QRect(450, 110, 300, 30), "  Caption=http://example.org/\r\n")
        + Link(QRect(450, 160, 300, 30), "  Name=Link1,pictures.seb\r\n  Caption=To the pictures\r\n")
        + Link(QRect(50, 160, 300, 30), "  Name=Link2,back.seb\r\n  Caption=To the end\r\n");
    const QByteArray pictures = Object("Picture", QRect(40, 40, 320, 240), "  Type=JPEG\r\n  Graphic=" + jpeg + "\r\n")
        + Object("AniGif", QRect(440, 300, 200, 150), "  Graphic=" + gif + "\r\n");
    const QByteArray scale = "Scale 800,600\r\n";
    return PackWith(session,
        {{"index.seb", "cover.seb\r\nlinks.seb\r\npictures.seb\r\nback.seb\r\nTemplate=Classic,00000000FFFFFF\r\n"},
            {"cover.seb", scale + paper + links}, {"links.seb", scale + paper + links + pictures},
            {"pictures.seb", scale + paper + pictures + links}, {"back.seb", scale + paper + links}},
        QStringLiteral("pictures"));
}

struct MonkeyBook {
    const char* Name;
    QString (*Pack)(const XSession&);
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines of the reader's frame log: every key it handles, every turn frame it shows.
int LogLines(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
}

int KeyLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        count += line.startsWith("key ");
    return count;
}

class Monkey : public testing::TestWithParam<MonkeyBook> {
protected:
    void Xdo(const QStringList& arguments) { FSession.Run(QStringLiteral("xdotool"), arguments); }
    // Events go to xdotool a few at a time: starting it costs more than most events.
    void Queue(const QStringList& arguments) { FBatch += arguments; }
    void Flush()
    {
        if (!FBatch.isEmpty())
            Xdo(std::exchange(FBatch, {}));
    }
    // Without waiting for the focus: a modal box may keep it.
    void KeyToBook(const QString& key) { Xdo({QStringLiteral("windowfocus"), FWindow, QStringLiteral("key"), key}); }

    // A point on the screen, mostly over the book, often near its corners.
    QPoint SomePoint()
    {
        std::uniform_int_distribution<int> kind(0, 9);
        const int k = kind(FRandom);
        if (k < 4) {
            std::uniform_int_distribution<int> dx(-30, 60);
            const QPoint corners[]
                = {BookCorner, BookCorner + QPoint(800, 0), BookCorner + QPoint(0, 600), BookCorner + QPoint(800, 600)};
            const QPoint c = corners[std::uniform_int_distribution<int>(0, 3)(FRandom)];
            return {std::clamp(c.x() + (c.x() > 500 ? -dx(FRandom) : dx(FRandom)), 0, ScreenWidth - 1),
                std::clamp(c.y() + (c.y() > 400 ? -dx(FRandom) : dx(FRandom)), 0, ScreenHeight - 1)};
        }
        if (k < 9)
            return BookCorner
                + QPoint(std::uniform_int_distribution<int>(0, 799)(FRandom),
                    std::uniform_int_distribution<int>(0, 599)(FRandom));
        return {std::uniform_int_distribution<int>(0, ScreenWidth - 1)(FRandom),
            std::uniform_int_distribution<int>(0, ScreenHeight - 1)(FRandom)};
    }

    QStringList MoveTo(QPoint p)
    {
        return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
    }

    // One random event; its name for the failure message.
    QString RandomEvent()
    {
        static const char* const keys[] = {"Left", "Right", "Up", "Down", "Prior", "Next", "Home", "End", "space",
            "Return", "a", "Tab", "F1", "ctrl+c", "shift+Left"};
        // Context-menu choices by keyboard, from the top; Exit is the last item and never chosen.
        // The menu opens at the pointer, which may already have lit its first
        // item: every Down then lands one item further, so no sequence may
        // come within one item of Exit. About is chosen by its mnemonic.
        static const char* const menuChoices[] = {"Down Right Down Return",  // a turn speed
            "Down Right Down Down Down Return",
            "Down Down Return",  // Background
            "Down Down Down Return",  // Book Cover
            "Down Down Down Down Return",  // Book End
            "a"};  // About
        const int kind = std::uniform_int_distribution<int>(0, 99)(FRandom);
        if (kind < 40) {
            Queue(MoveTo(SomePoint()));
            return QStringLiteral("move");
        }
        if (kind < 55) {
            Queue(MoveTo(SomePoint()) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
            return QStringLiteral("click");
        }
        if (kind < 62) {
            Queue(MoveTo(SomePoint()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
            return QStringLiteral("press");
        }
        if (kind < 69) {
            Queue(MoveTo(SomePoint()) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
            return QStringLiteral("release");
        }
        if (kind < 79) {
            QStringList drag = MoveTo(SomePoint()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
            for (int step = 0; step < 5; ++step)
                drag += MoveTo(SomePoint());
            drag += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
            Queue(drag);
            return QStringLiteral("drag");
        }
        if (kind < 85) {
            const char* button = std::uniform_int_distribution<int>(0, 1)(FRandom) ? "4" : "5";
            Queue(MoveTo(SomePoint()) + QStringList{QStringLiteral("click"), QString::fromLatin1(button)});
            return QStringLiteral("wheel");
        }
        if (kind < 97) {
            const char* key = keys[std::uniform_int_distribution<int>(0, std::size(keys) - 1)(FRandom)];
            Queue({QStringLiteral("windowfocus"), FWindow, QStringLiteral("key"), QString::fromLatin1(key)});
            return QStringLiteral("key ") + QString::fromLatin1(key);
        }
        const char* choice = menuChoices[std::uniform_int_distribution<int>(0, std::size(menuChoices) - 1)(FRandom)];
        // On an idle reader, so that the menu is open before its keys come.
        Flush();
        if (!Answers())
            return QStringLiteral("no answer before a menu");
        Xdo(MoveTo(BookCorner + QPoint(600, 300)) + QStringList{QStringLiteral("click"), QStringLiteral("3")});
        QThread::msleep(250);  // the menu opens after a moment
        Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")}
            + QString::fromLatin1(choice).split(u' '));
        return QStringLiteral("menu ") + QString::fromLatin1(choice);
    }

    // Whether the reader still runs, and if not how it ended: a crash, or a
    // close it went through (its log then holds "close").
    std::string ReaderFate()
    {
        QProcess& reader = FSession.Reader();
        if (!reader.waitForFinished(2000))
            return "the reader is still running";
        const std::string how = reader.exitStatus() == QProcess::CrashExit
            ? "the reader crashed"
            : "the reader exited with status " + std::to_string(reader.exitCode());
        return how + (ReadAll(FLog).contains("close ") ? " after closing its window" : " without closing its window");
    }

    // Acknowledges a message box (About, a message of the book) if one is up.
    void CloseMessages()
    {
        if (const auto box = FSession.WaitForWindow(MessageBoxWindow, 0))
            Xdo({QStringLiteral("windowfocus"), *box, QStringLiteral("key"), QStringLiteral("Return")});
    }

    // A key for the book, answered when the reader notes it; the reader may
    // first finish turns that earlier input asked for, but it must never go
    // two seconds without progress.
    bool Answers()
    {
        Flush();
        CloseMessages();
        const int keysBefore = KeyLines(FLog);
        KeyToBook(QStringLiteral("x"));
        int lines = LogLines(FLog);
        int retries = 0;
        QElapsedTimer quiet;
        quiet.start();
        QElapsedTimer overall;
        overall.start();
        while (KeyLines(FLog) <= keysBefore) {
            if (overall.elapsed() > 120000)
                return false;
            const int now = LogLines(FLog);
            if (now != lines) {
                lines = now;
                quiet.restart();
            } else if (quiet.elapsed() > 2000) {
                // A box or a menu that came up meanwhile holds the key: close
                // it (a click beside a menu closes it) and ask once more.
                if (++retries > 1)
                    return false;
                CloseMessages();
                Xdo(MoveTo(QPoint(2, 2)) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
                KeyToBook(QStringLiteral("x"));
                quiet.restart();
            }
            QThread::msleep(20);
        }
        return true;
    }

    XSession FSession;
    QStringList FBatch;
    std::mt19937 FRandom;
    QString FWindow;
    QString FLog;
};

TEST_P(Monkey, KeepsAnsweringAndLeavesNothingBehind)
{
    const std::uint32_t seed = qEnvironmentVariableIsSet("QUIRN_MONKEY_SEED")
        ? static_cast<std::uint32_t>(qEnvironmentVariable("QUIRN_MONKEY_SEED").toUInt())
        : std::random_device()();
    const int events
        = qEnvironmentVariableIsSet("QUIRN_MONKEY_EVENTS") ? qEnvironmentVariableIntValue("QUIRN_MONKEY_EVENTS") : 5000;
    std::cout << "monkey: " << GetParam().Name << ", seed " << seed << ", " << events << " events" << std::endl;
    FRandom.seed(seed);

    FSession.SetDesktopColour();
    FLog = FSession.TempDir() + QStringLiteral("/frames.log");
    const QString bin = FSession.StubLinkOpeners("exit 0");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QUIRN_FRAME_LOG"), FLog);
    extra.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    extra.insert(QStringLiteral("SDL_DISKAUDIOFILE"), FSession.TempDir() + QStringLiteral("/sound.raw"));
    extra.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    FSession.StartReader(GetParam().Pack(FSession), extra);
    const auto window = FSession.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(window) << "the book window did not appear";
    FWindow = *window;
    ASSERT_TRUE(Answers()) << "no answer at the start";

    QString last;
    for (int i = 1; i <= events; ++i) {
        try {
            last = RandomEvent();
            if (i % 5 == 0)
                Flush();
        } catch (const std::exception& error) {
            // xdotool fails once the book window is gone: say how the reader went.
            FAIL() << error.what() << "after " << i << " events, the last " << last.toStdString() << "; "
                   << ReaderFate() << " (seed " << seed << ")";
        }
        ASSERT_EQ(FSession.Reader().state(), QProcess::Running)
            << "ended after " << i << " events, the last " << last.toStdString() << " (seed " << seed << ")";
        if (i % 25 == 0) {
            ASSERT_TRUE(Answers()) << "no progress for 2 s after " << i << " events, the last " << last.toStdString()
                                   << " (seed " << seed << ")";
        }
    }
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(Answers()) << "no answer after the last event (seed " << seed << ")";
    // A box or menu that the last events asked for may come up after the
    // probe: Esc then closes it, as it would for a user, and Esc again ends
    // the book.
    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
        CloseMessages();
        KeyToBook(QStringLiteral("Escape"));
        ended = FSession.WaitForReaderExit(ExitTimeoutMs);
        if (!ended)
            std::cout << "monkey: the reader was still running after Esc "
                      << (ReadAll(FLog).contains("close ") ? "(it began to close)" : "(it never began to close)")
                      << (FSession.WindowVisible(MessageBoxWindow) ? ", a message box is up" : "") << std::endl;
    }
    if (!ended && qEnvironmentVariableIsSet("QUIRN_MONKEY_SHOT"))
        FSession.Screenshot().save(qEnvironmentVariable("QUIRN_MONKEY_SHOT"));
    ASSERT_TRUE(ended) << "Esc did not end the reader (seed " << seed << "); the reader "
                       << (LogLines(FLog) > 0 && ReadAll(FLog).contains("close ") ? "began to close"
                                                                                  : "never began to close")
                       << (FSession.WindowVisible(MessageBoxWindow) ? ", a message box is up" : "");
    EXPECT_EQ(FSession.Reader().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FSession.Reader().exitCode(), 0);
    EXPECT_TRUE(FSession.WorkingFolders().isEmpty()) << "the working folder is left";
}

INSTANTIATE_TEST_SUITE_P(Books, Monkey,
    testing::Values(MonkeyBook{"demo", DemoBook}, MonkeyBook{"pictures", PicturesAndLinksBook}),
    [](const testing::TestParamInfo<MonkeyBook>& info) { return std::string(info.param.Name); });

}  // namespace
