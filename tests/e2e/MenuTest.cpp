// The context menu, shutdown and background music in the running reader: the
// menu opens on the book and on the live page, its commands act, every way of
// closing removes the working folder, and a book's track loops.

#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QList<QPair<QString, QByteArray>> FlatBook = {
    {"index.seb", "cover.seb\r\none.seb\r\nback.seb\r\nTemplate=Classic,00000000FFFFFF\r\n"},
    {"cover.seb", Spread("Blue", 400, 800)},
    {"one.seb", Spread("Lime", 0, 800)},
    {"back.seb", Spread("Fuchsia", 0, 400)},
};

constexpr QPoint RightPage = BookCorner + QPoint(600, 300);
constexpr QPoint LeftPage = BookCorner + QPoint(200, 300);
constexpr QPoint Desktop(20, 20);
constexpr QRgb Grey = 0x808080;

// The menu's items from the top, as the keyboard reaches them.
const QString BookEnd = QStringLiteral("Down Down Down Down Return");
const QString Background = QStringLiteral("Down Down Return");
const QString About = QStringLiteral("Down Down Down Down Down Return");
const QString Exit = QStringLiteral("Up Return");
const QString SpeedMenu = QStringLiteral("Down Right");
const QString SlowInSpeedMenu = QStringLiteral("Down Down Return");

// A right click at `at`; answers whether a menu showed beside it.
bool OpenMenuAt(const XSession& session, QPoint at)
{
    const QImage before = session.Screenshot();
    const QPoint inside = at + QPoint(40, 12);
    session.Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
            QStringLiteral("3")});
    const bool shown
        = session
              .WaitForScreen([&](const QImage& shot) { return ColourAt(shot, inside) != ColourAt(before, inside); },
                  ScreenTimeoutMs)
              .has_value();
    // Off the menu, so that no item is chosen by hovering: keys alone choose.
    session.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2"), QStringLiteral("2")});
    return shown;
}

// Types into whatever has the keyboard: an open menu grabs it.
void TypeKeys(const XSession& session, const QString& keys)
{
    session.Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys.split(u' '));
}

class MenuTest : public ::testing::Test {
protected:
    void Start(const QStringList& packOptions = {}, const QProcessEnvironment& extra = {})
    {
        FSession.SetDesktopColour();
        FSession.StartReader(PackBook(FSession, FlatBook, packOptions), extra);
        const auto window = FSession.WaitForWindow(BookWindow, WindowTimeoutMs);
        ASSERT_TRUE(window) << "the book window did not appear";
        FWindow = *window;
        ASSERT_TRUE(WaitForColour(RightPage, 0x0000FF)) << "the front cover did not show";
    }

    bool WaitForColour(QPoint at, QRgb colour)
    {
        return FSession.WaitForScreen([&](const QImage& shot) { return ColourAt(shot, at) == colour; }, ScreenTimeoutMs)
            .has_value();
    }

    bool OpenMenu(QPoint at) { return OpenMenuAt(FSession, at); }
    void Type(const QString& keys) { TypeKeys(FSession, keys); }

    [[nodiscard]] bool WorkingFolderExists() const { return QDir(FSession.WorkingFolder()).exists(); }

    XSession FSession;
    QString FWindow;
};

}  // namespace

TEST_F(MenuTest, OpensOnTheBookAndOnTheLivePageAndJumpsToTheCovers)
{
    Start();
    ASSERT_TRUE(OpenMenu(RightPage)) << "no menu over the front cover";
    Type(BookEnd);
    EXPECT_TRUE(WaitForColour(LeftPage, 0xFF00FF)) << "Book End did not show the back cover";
    // The back cover shows the live page: the menu opens there too.
    ASSERT_TRUE(OpenMenu(LeftPage)) << "no menu over the live page";
    Type(QStringLiteral("Down Down Down Return"));  // Book Cover
    EXPECT_TRUE(WaitForColour(RightPage, 0x0000FF)) << "Book Cover did not show the front cover";
}

// The reader's frame log: "key" and "frame" lines with monotonic nanoseconds.
struct FrameLog {
    int Frames = 0;
    qint64 KeyNs = 0;
    qint64 LastFrameNs = 0;
};

FrameLog ReadFrameLog(const QString& path)
{
    FrameLog log;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return log;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "key") {
            log = FrameLog{0, words[1].toLongLong(), 0};
        } else if (words[0] == "frame") {
            ++log.Frames;
            log.LastFrameNs = words[1].toLongLong();
        }
    }
    return log;
}

TEST_F(MenuTest, SlowTurnsTakeFiftyPacedFrames)
{
    const QString logPath = FSession.TempDir() + QStringLiteral("/frames.log");
    QProcessEnvironment trace;
    trace.insert(QStringLiteral("QUIRN_FRAME_LOG"), logPath);
    Start({}, trace);
    ASSERT_TRUE(OpenMenu(RightPage));
    Type(SpeedMenu);
    QThread::msleep(400);  // the submenu opens after a moment: keys before it go to the menu
    Type(SlowInSpeedMenu);
    QThread::msleep(300);  // the menu closes before the key reaches the book
    FSession.Key(FWindow, QStringLiteral("Left"));
    ASSERT_TRUE(WaitForColour(RightPage, 0x00FF00)) << "the page did not turn";
    EXPECT_TRUE(WaitUntil([&] { return ReadFrameLog(logPath).Frames >= 50; }, ScreenTimeoutMs));
    QThread::msleep(300);
    const FrameLog log = ReadFrameLog(logPath);
    EXPECT_EQ(log.Frames, 50);
    // One refresh apart (60 Hz when the screen does not tell).
    EXPECT_GE((log.LastFrameNs - log.KeyNs) / 1000000, 49 * 1000 / 60 - 20);
}

TEST_F(MenuTest, BackgroundPaintsTheGreyAndTogglesBack)
{
    Start();
    ASSERT_TRUE(OpenMenu(RightPage));
    Type(Background);
    EXPECT_TRUE(WaitForColour(Desktop, Grey)) << "the grey around the book was not painted";
    EXPECT_EQ(FSession.PointerWindowAt(Desktop), FWindow) << "the grey does not take the pointer";
    ASSERT_TRUE(OpenMenu(RightPage));
    Type(Background);
    EXPECT_TRUE(WaitForColour(Desktop, DesktopColour)) << "the desktop did not show again";
    EXPECT_NE(FSession.PointerWindowAt(Desktop), FWindow) << "the desktop does not get the pointer again";
}

TEST_F(MenuTest, AboutShowsItsBox)
{
    Start();
    ASSERT_TRUE(OpenMenu(RightPage));
    Type(About);
    const auto box = FSession.WaitForWindow(MessageBoxWindow, WindowTimeoutMs);
    ASSERT_TRUE(box) << "no About box";
    FSession.Key(*box, QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return !FSession.WindowVisible(MessageBoxWindow); }, WindowTimeoutMs));
    EXPECT_TRUE(FSession.Reader().state() == QProcess::Running);
}

TEST(Shutdown, EveryWayOfClosingEndsTheBookAndRemovesItsFolder)
{
    const char* const ways[] = {"menu", "Esc", "window manager", "SIGTERM"};
    for (const char* way : ways) {
        XSession session;
        session.StartReader(PackBook(session, FlatBook));
        const auto window = session.WaitForWindow(BookWindow, WindowTimeoutMs);
        ASSERT_TRUE(window) << way;
        ASSERT_TRUE(QDir(session.WorkingFolder()).exists()) << way;
        const QString how = QString::fromLatin1(way);
        if (how == QStringLiteral("menu")) {
            ASSERT_TRUE(OpenMenuAt(session, RightPage)) << way;
            TypeKeys(session, Exit);
        } else if (how == QStringLiteral("Esc")) {
            session.Key(*window, QStringLiteral("Escape"));
        } else if (how == QStringLiteral("window manager")) {
            session.AskToClose(*window);
        } else {
            session.Reader().terminate();
        }
        EXPECT_TRUE(session.WaitForReaderExit(ExitTimeoutMs)) << way;
        EXPECT_FALSE(QDir(session.WorkingFolder()).exists()) << way;
    }
}

TEST_F(MenuTest, ABookWithMusicPlaysItAgainAfterItsEnd)
{
    // 0.8 s of sound, so a few seconds of output hold it more than once.
    const QString track = FSession.TempDir() + QStringLiteral("/track.mp3");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRN_SOURCE_DIR "/tests/testdata/mp3/minimp3-l3-hecommon.bit"), track));
    const QString output = FSession.TempDir() + QStringLiteral("/music.raw");
    QProcessEnvironment audio;
    audio.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    audio.insert(QStringLiteral("SDL_DISKAUDIOFILE"), output);
    Start({QStringLiteral("--music"), track}, audio);
    EXPECT_TRUE(WaitUntil([&] { return QFile(output).size() > 4 * 176400; }, 15000));  // 4 s at 44.1 kHz, 16-bit stereo
    FSession.Key(FWindow, QStringLiteral("Escape"));
    ASSERT_TRUE(FSession.WaitForReaderExit(ExitTimeoutMs));
    EXPECT_FALSE(WorkingFolderExists());

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray samples = file.readAll();
    // A track played once would leave everything after its first second silent.
    const QByteArray late = samples.mid(2 * 176400);
    EXPECT_TRUE(std::any_of(late.begin(), late.end(), [](char b) { return b != 0; }))
        << "the track was not heard again";
}
