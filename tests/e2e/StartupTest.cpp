// The reader's start-up as a user meets it: a packed book opening over the
// screen, the bare reader refusing to run, a broken book still opening, the
// see-through grey, and Esc.

#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const SpreadScript
    = "Scale 800,600\r\n"
      "SetPenColor Black\r\n"
      "Object Box\r\n"
      "  X1=420\r\n  Y1=20\r\n  X2=780\r\n  Y2=580\r\n  BrushColor=White\r\n  BrushStyle=0\r\n"
      "End\r\n";

class ReaderStartup : public ::testing::Test {
protected:
    // A book of three spreads packed with quirn-pack into the session's folder.
    QString PackThreeSpreadBook()
    {
        return PackBook(Session,
            {{"index.seb", "cover.seb\r\ninner.seb\r\nback.seb\r\nTemplate=Classic,00000000FFFFFF\r\n"},
                {"cover.seb", SpreadScript}, {"inner.seb", SpreadScript}, {"back.seb", SpreadScript}});
    }

    XSession Session;
};

TEST_F(ReaderStartup, PackedBookOpensOverTheScreenWithItsFilesExtracted)
{
    Session.StartReader(PackThreeSpreadBook());
    const auto window = Session.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(window) << "the book window did not appear";
    EXPECT_EQ(Session.WindowGeometry(*window), BookWindowRect);
    EXPECT_FALSE(Session.WindowVisible(ProgressWindow)) << "the loading text stayed on the screen";

    // Extraction is done before the window shows; the neighbour spreads
    // render just after it, each leaving its script only while it renders.
    const QSet<QString> expected{
        "index.ebp", "cover.ebp", "inner.ebp", "back.ebp", "index.seb", "BookTurn.wav", "click.wav"};
    QStringList files;
    const bool settled = WaitUntil(
        [&] {
            files = QDir(Session.WorkingFolder()).entryList(QDir::Files);
            return QSet<QString>(files.begin(), files.end()) == expected;
        },
        WindowTimeoutMs);
    EXPECT_TRUE(settled) << files.join(' ').toStdString();
    EXPECT_EQ(ReadFile(Session.WorkingFolder() + "/BookTurn.wav"),
        ReadFile(QStringLiteral(QUIRN_SOURCE_DIR "/resources/bookturn.wav")));
    EXPECT_EQ(ReadFile(Session.WorkingFolder() + "/click.wav"),
        ReadFile(QStringLiteral(QUIRN_SOURCE_DIR "/resources/click.wav")));
}

TEST_F(ReaderStartup, BareReaderShowsFormatErrorAndEndsWithoutAWindow)
{
    Session.StartReader(QStringLiteral(QUIRN_READER));
    const auto box = Session.WaitForWindow(MessageBoxWindow, WindowTimeoutMs);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(Session.Reader().state(), QProcess::Running) << "ended before the box was acknowledged";
    EXPECT_FALSE(Session.WindowVisible(BookWindow));

    Session.Key(*box, QStringLiteral("Return"));
    ASSERT_TRUE(Session.WaitForReaderExit(ExitTimeoutMs)) << "still running after the box was acknowledged";
    EXPECT_FALSE(Session.WindowVisible(BookWindow));
}

TEST_F(ReaderStartup, MissingIndexShowsTheErrorAndEnds)
{
    const QString book = Session.TempDir() + QStringLiteral("/no-index-book");
    WriteRawBook(QStringLiteral(QUIRN_READER), {{"cover.ebp", "not used"}}, book);
    Session.StartReader(book);

    const auto box = Session.WaitForWindow(MessageBoxWindow, WindowTimeoutMs);
    ASSERT_TRUE(box) << "no message for the missing index";
    EXPECT_FALSE(Session.WindowVisible(BookWindow)) << "the window opened before the message";
    // The sequence stopped early, yet the loading text is gone already.
    EXPECT_FALSE(Session.WindowVisible(ProgressWindow));
    EXPECT_TRUE(QFile::exists(Session.WorkingFolder() + "/cover.ebp"));
    EXPECT_FALSE(QFile::exists(Session.WorkingFolder() + "/index.seb"));

    Session.Key(*box, QStringLiteral("Return"));
    ASSERT_TRUE(Session.WaitForReaderExit(ExitTimeoutMs)) << "still running after the message";
    EXPECT_EQ(Session.Reader().exitCode(), 1);
    EXPECT_FALSE(Session.WindowVisible(BookWindow));
    EXPECT_FALSE(QDir(Session.WorkingFolder()).exists());
}

TEST_F(ReaderStartup, GreyAroundTheBookShowsTheDesktop)
{
    Session.SetDesktopColour();
    Session.StartReader(PackThreeSpreadBook());
    ASSERT_TRUE(Session.WaitForWindow(BookWindow, WindowTimeoutMs)) << "the book window did not appear";

    // The white box of the cover's right page shows once the window has painted.
    const QPoint coverBox = BookCorner + QPoint(600, 300);
    const auto shot = Session.WaitForScreen(
        [&](const QImage& image) { return ColourAt(image, coverBox) == 0xFFFFFFu; }, ScreenTimeoutMs);
    ASSERT_TRUE(shot) << "the cover never reached the screen";
    ASSERT_EQ(shot->size(), QSize(ScreenWidth, ScreenHeight));
    // Points of the window's surround, outside any book of up to 1000 x 740 pixels.
    for (const QPoint p : {QPoint(3, 383), QPoint(1020, 383), QPoint(511, 3), QPoint(511, 763), QPoint(1020, 10)})
        EXPECT_EQ(ColourAt(*shot, p), DesktopColour) << "at " << p.x() << "," << p.y();
}

TEST_F(ReaderStartup, EscEndsTheProgram)
{
    Session.StartReader(PackThreeSpreadBook());
    const auto window = Session.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(window) << "the book window did not appear";
    Session.Key(*window, QStringLiteral("Escape"));
    ASSERT_TRUE(Session.WaitForReaderExit(ExitTimeoutMs)) << "Esc did not end the program";
    EXPECT_EQ(Session.Reader().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Session.Reader().exitCode(), 0);
}

}  // namespace
