// Where a book's files go and how its names are found: every running book
// has a private working folder, names match whatever their letter case and
// are Windows-1252, and a book opens wherever its program file lies.

#include "XSession.h"
#include "book/GzipMember.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr QPoint RightPage = BookCorner + QPoint(600, 300);

// A three-spread book: its cover's right half and its inner spread in the
// colours given (plan colour names; `shown` as the screen shows them).
struct ThreeSpreadBook {
    const char* Cover;
    const char* Inner;
    QRgb CoverShown;
    QRgb InnerShown;
};

const ThreeSpreadBook BlueBook{"Blue", "Lime", 0x0000FF, 0x00FF00};
const ThreeSpreadBook RedBook{"Red", "Yellow", 0xFF0000, 0xFFFF00};

QString Pack(const XSession& session, const ThreeSpreadBook& book, const QString& name)
{
    return PackBook(session,
        {{"index.seb", "cover.seb\r\none.seb\r\nback.seb\r\nTemplate=Classic,00000000FFFFFF\r\n"},
            {"cover.seb", Spread(book.Cover, 400, 800)}, {"one.seb", Spread(book.Inner, 0, 800)},
            {"back.seb", Spread("Fuchsia", 0, 400)}},
        {}, name);
}

bool Shows(const XSession& session, QRgb colour)
{
    return session
        .WaitForScreen([&](const QImage& shot) { return ColourAt(shot, RightPage) == colour; }, ScreenTimeoutMs)
        .has_value();
}

QByteArray Member(const QByteArray& data, const QByteArray& storedName)
{
    return QByteArray::fromStdString(GzipMember(data.toStdString(), storedName.toStdString()));
}

// Two books open at once, each over the other in turn: each shows and turns
// its own spreads, and closing one leaves the other whole. (On a front cover
// Left turns forward; on an inner spread Right turns back.)
TEST(BookFiles, TwoBooksOpenAtOnceKeepTheirOwnSpreads)
{
    XSession session;
    const auto blue = session.StartProgram(Pack(session, BlueBook, QStringLiteral("blue")), {});
    const auto blueWindow = session.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(blueWindow);
    ASSERT_TRUE(Shows(session, BlueBook.CoverShown));
    const auto red = session.StartProgram(Pack(session, RedBook, QStringLiteral("red")), {});
    const auto redWindow = session.WaitForWindow(BookWindow, WindowTimeoutMs, {*blueWindow});
    ASSERT_TRUE(redWindow);
    ASSERT_TRUE(Shows(session, RedBook.CoverShown));
    EXPECT_EQ(session.WorkingFolders().size(), 2);

    session.Key(*redWindow, QStringLiteral("Left"));
    EXPECT_TRUE(Shows(session, RedBook.InnerShown)) << "the red book did not turn to its own spread";
    session.Run(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), *blueWindow});
    session.Key(*blueWindow, QStringLiteral("Left"));
    EXPECT_TRUE(Shows(session, BlueBook.InnerShown)) << "the blue book did not turn to its own spread";

    session.Key(*blueWindow, QStringLiteral("Escape"));
    ASSERT_TRUE(blue->waitForFinished(ExitTimeoutMs));
    EXPECT_EQ(session.WorkingFolders().size(), 1);
    // The red book still reads its own files: it turns back to its cover.
    session.Key(*redWindow, QStringLiteral("Right"));
    EXPECT_TRUE(Shows(session, RedBook.CoverShown)) << "the red book lost its spreads";
    session.Key(*redWindow, QStringLiteral("Escape"));
    ASSERT_TRUE(red->waitForFinished(ExitTimeoutMs));
    EXPECT_TRUE(session.WorkingFolders().isEmpty());
}

// Books are made where names ignore letter case, in Windows-1252: an index
// line, its entry and the entry's stored name may each be written otherwise.
TEST(BookFiles, NamesMatchWhateverTheirCaseAndAreWindows1252)
{
    XSession session;
    const QString book = session.TempDir() + QStringLiteral("/names");
    WriteRawBook(QStringLiteral(QUIRN_READER),
        {{"INDEX.ebp",
             Member("Cover.seb\r\nCaf\xE9.seb\r\nBACK.seb\r\nTemplate=Classic,00000000FFFFFF\r\n", "Index.SEB")},
            {"COVER.ebp", Member(Spread("Blue", 400, 800), "cover.seb")},
            {"caf\xE9.EBP", Member(Spread("Lime", 0, 800), "CAF\xC9.seb")},
            {"back.ebp", Member(Spread("Fuchsia", 0, 400), "Back.seb")}},
        book);
    session.StartReader(book);
    const auto window = session.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(window);
    EXPECT_TRUE(Shows(session, 0x0000FF)) << "the cover did not open";
    session.Key(*window, QStringLiteral("Left"));  // forward, as on the front cover it does
    EXPECT_TRUE(Shows(session, 0x00FF00)) << "the spread named Caf\u00E9 did not open";
}

// The reader only reads its own program file: started through a link, or
// from a folder nobody may write to, the book opens as usual.
TEST(BookFiles, ABookOpensThroughALinkAndFromAReadOnlyFolder)
{
    XSession session;
    const QString book = Pack(session, BlueBook, QStringLiteral("blue"));
    const QString link = session.TempDir() + QStringLiteral("/link to the book");
    ASSERT_TRUE(QFile::link(book, link));
    const QString shelf = session.TempDir() + QStringLiteral("/shelf");
    ASSERT_TRUE(QDir().mkpath(shelf));
    ASSERT_TRUE(QFile::copy(book, shelf + QStringLiteral("/blue")));
    // Root writes through file modes: a read-only mount, private to the
    // reader's process, stands for the read-only medium.
    const QStringList readOnly{QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
        QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" && exec \"$1/blue\""),
        QStringLiteral("sh"), shelf};
    QFile::setPermissions(shelf, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const struct {
        const char* Way;
        QString Program;
        QStringList Arguments;
    } starts[] = {{"link", link, {}},
        {"read-only", geteuid() == 0 ? QStringLiteral("unshare") : shelf + QStringLiteral("/blue"),
            geteuid() == 0 ? readOnly : QStringList()}};
    for (const auto& start : starts) {
        const auto reader = session.StartProgram(start.Program, start.Arguments);
        const auto window = session.WaitForWindow(BookWindow, WindowTimeoutMs);
        ASSERT_TRUE(window) << start.Way;
        EXPECT_TRUE(Shows(session, BlueBook.CoverShown)) << start.Way;
        session.Key(*window, QStringLiteral("Escape"));
        EXPECT_TRUE(reader->waitForFinished(ExitTimeoutMs)) << start.Way;
        EXPECT_EQ(reader->exitCode(), 0) << start.Way;
    }
    QFile::setPermissions(shelf, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A second user's book opens while the first user's is open: the shared
// temporary folder holds a private folder for each.
TEST(BookFiles, ASecondUsersBookOpensBesideTheFirstUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a book as a second user";
    const char* const user = "quirn-e2e-reader";
    if (!getpwnam(user)) {
        QProcess add;
        add.start(QStringLiteral("useradd"),
            {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QString::fromLatin1(user)});
        ASSERT_TRUE(add.waitForFinished(10000) && add.exitCode() == 0) << add.readAllStandardError().toStdString();
    }
    const passwd* other = getpwnam(user);
    ASSERT_TRUE(other);

    XSession session;
    QTemporaryDir shared;  // a temporary folder as /tmp is: everyone writes, nobody removes others' files
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    QProcessEnvironment env;
    env.insert(QStringLiteral("TMPDIR"), shared.path());
    const auto first = session.StartProgram(Pack(session, BlueBook, QStringLiteral("blue")), {}, env);
    const auto firstWindow = session.WaitForWindow(BookWindow, WindowTimeoutMs);
    ASSERT_TRUE(firstWindow);

    const QString redBook = shared.filePath(QStringLiteral("red"));
    ASSERT_TRUE(QFile::copy(Pack(session, RedBook, QStringLiteral("red")), redBook));
    ASSERT_EQ(chmod(QFile::encodeName(redBook).constData(), 0755), 0);
    const QString home = shared.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(chown(QFile::encodeName(home).constData(), other->pw_uid, other->pw_gid), 0);
    ASSERT_EQ(chmod(QFile::encodeName(home).constData(), 0700), 0);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    const auto second = session.StartProgram(QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=%1").arg(other->pw_uid), QStringLiteral("--regid=%1").arg(other->pw_gid),
            QStringLiteral("--clear-groups"), redBook},
        env);
    const auto window = session.WaitForWindow(BookWindow, WindowTimeoutMs, {*firstWindow});
    ASSERT_TRUE(window) << "the second user's book did not open";
    EXPECT_TRUE(Shows(session, RedBook.CoverShown));
    EXPECT_EQ(QDir(shared.path()).entryList({QStringLiteral("quirn-*")}, QDir::Dirs).size(), 2);
    session.Key(*window, QStringLiteral("Escape"));
    EXPECT_TRUE(second->waitForFinished(ExitTimeoutMs));
    first->kill();
    first->waitForFinished(ExitTimeoutMs);
}

}  // namespace
