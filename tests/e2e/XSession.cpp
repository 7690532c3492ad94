/*
 * Starts a private Xvfb server, learning its display number through a pipe, and keeps a temporary
 * folder with a runtime subfolder beside it. Every program run for a test gets an environment that
 * points DISPLAY, TMPDIR and XDG_RUNTIME_DIR at that server and folder. Tests start the reader
 * with StartReader, then poll through WaitUntil: WaitForWindow searches with xdotool, and
 * WaitForScreen takes ImageMagick screenshots. The destructor ends the reader, then the
 * compositor, then the server. PackBook builds books with the packer, and WriteRawBook builds them
 * by appending entry headers, data and a trailer to a copy of the reader.
 */
#include "XSession.h"

#include "book/PayloadFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp is given this, so Xvfb inherits the test's own environment.
extern char** environ;

namespace {

// The pause between checks in WaitUntil, so a 1000 ms wait runs its predicate about 41 times at
// most.
constexpr int PollMs = 25;

// Only builds the exception; each caller throws it.
std::runtime_error Failure(const QString& what)
{
    return std::runtime_error(what.toStdString());
}

// Reads the display number Xvfb writes to the -displayfd pipe.
QString ReadDisplayNumber(int fd, int timeoutMs)
{
    // Collects bytes until a newline arrives, the pipe closes or the deadline passes; an empty
    // answer tells the constructor that no display was reported.
    QByteArray text;
    QDeadlineTimer deadline(timeoutMs);
    while (!text.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        // The remaining time is clamped to at least 1 ms, so once the deadline has passed poll
        // waits briefly, returns 0 and the loop ends.
        const int ready = poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        if (ready <= 0)
            break;
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    // trimmed drops the newline Xvfb ends the number with.
    return QString::fromLatin1(text).trimmed();
}

// Asks the server to end; kills it when it has not ended within 5 s.
void StopProcess(pid_t pid)
{
    // The constructor sets -1 after a failed start, so there is nothing to stop.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // The WNOHANG poll reaps the server as soon as it exits, so a prompt exit costs at most about
    // PollMs.
    if (WaitUntil([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 5000))
        return;
    // A blocking waitpid after SIGKILL reaps the child, so no zombie is left behind.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

QByteArray FromBytes(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The predicate runs before the deadline is checked, so a zero timeout still gives it one try and
// an early success never sleeps. The return can come up to PollMs plus one predicate run after the
// deadline.
bool WaitUntil(const std::function<bool()>& predicate, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollMs);
    }
    return true;
}

// One filled box, full height, from x1 to x2 on an 800 x 600 scale, with pen and brush both set to
// the colour; for example Spread("Blue", 400, 800) fills the right half.
QByteArray Spread(const char* colour, int x1, int x2)
{
    return QByteArray("Scale 800,600\r\nSetPenColor ") + colour + "\r\nObject Box\r\n  X1=" + QByteArray::number(x1)
        + "\r\n  Y1=0\r\n  X2=" + QByteArray::number(x2) + "\r\n  Y2=600\r\n  BrushColor=" + colour
        + "\r\n  BrushStyle=0\r\nEnd\r\n";
}

QRgb ColourAt(const QImage& shot, QPoint at)
{
    // Masking away alpha lets results compare directly with 0xRRGGBB constants.
    return shot.pixel(at) & 0xFFFFFFu;
}

XSession::XSession(int width, int height)
{
    // The runtime folder sits inside the temporary folder and is removed with it.
    if (!FTempDir.isValid() || !QDir().mkdir(FTempDir.filePath(QStringLiteral("runtime"))))
        throw Failure(QStringLiteral("cannot make a temporary folder"));
    // Owner-only access, the mode expected of an XDG runtime folder.
    QFile::setPermissions(FTempDir.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    int fds[2];
    if (pipe(fds) != 0)
        throw Failure(QStringLiteral("pipe: %1").arg(std::strerror(errno)));

    // -displayfd takes the write end's number as text; Xvfb writes its display number there.
    const QByteArray fdText = QByteArray::number(fds[1]);
    const QByteArray screen = QStringLiteral("%1x%2x24").arg(width).arg(height).toLatin1();
    const char* argv[] = {"Xvfb", "-displayfd", fdText.constData(), "-screen", "0", screen.constData(), "-nolisten",
        "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end; its stdout and stderr are sent to /dev/null.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&FServerPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so reads see end of file if Xvfb closes the pipe or dies.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        FServerPid = -1;
        throw Failure(QStringLiteral("cannot start Xvfb: %1").arg(std::strerror(spawned)));
    }
    // Waits up to 10 s for the number.
    const QString number = ReadDisplayNumber(fds[0], 10000);
    close(fds[0]);
    if (number.isEmpty()) {
        StopProcess(FServerPid);
        FServerPid = -1;
        throw Failure(QStringLiteral("Xvfb did not report its display"));
    }
    // For example "1" becomes ":1".
    FDisplay = QLatin1Char(':') + number;
}

XSession::~XSession()
{
    // Clients are ended before the server is stopped on the last line.
    if (FReader && FReader->state() != QProcess::NotRunning) {
        FReader->kill();
        FReader->waitForFinished(5000);
    }
    FReader.reset();
    if (FCompositor) {
        FCompositor->kill();
        FCompositor->waitForFinished(5000);
    }
    StopProcess(FServerPid);
}

QProcessEnvironment XSession::Environment() const
{
    // Starts from the test's own environment, then overrides it; extra keys given to StartProgram
    // override these in turn, as TurnTest does for the disk audio driver.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("TMPDIR"), FTempDir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FTempDir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // Removed so no child picks up a Wayland session from the host.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QString XSession::WorkingFolder() const
{
    const QStringList folders = WorkingFolders();
    // Only an unambiguous single quirn-* folder is answered; otherwise the answer is a path that
    // no code here creates, so exists checks on it come out false.
    return folders.size() == 1 ? folders.first() : FTempDir.filePath(QStringLiteral("quirn-none"));
}

// Blocks until the program ends. A timeout kills it and throws; a crash or non-zero exit throws
// with its stderr; otherwise its stdout is returned.
QByteArray XSession::Run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        throw Failure(QStringLiteral("%1 %2 did not finish").arg(program, arguments.join(u' ')));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Failure(QStringLiteral("%1 %2 failed: %3")
                          .arg(program, arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError())));
    return process.readAllStandardOutput();
}

std::unique_ptr<QProcess> XSession::StartProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& extra, QProcess::ProcessChannelMode channels) const
{
    QProcessEnvironment env = Environment();
    // Extra values override the base environment key by key.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(channels);
    process->start(program, arguments);
    // This only confirms the launch; windows are awaited separately.
    if (!process->waitForStarted(5000))
        throw Failure(QStringLiteral("cannot start %1").arg(program));
    return process;
}

void XSession::StartReader(const QString& program, const QProcessEnvironment& extra)
{
    FReader = StartProgram(program, {}, extra);
}

QStringList XSession::WorkingFolders() const
{
    QStringList folders;
    // Directories named quirn-* in the temporary folder, which TMPDIR points every child at.
    for (const QString& name :
        QDir(FTempDir.path()).entryList({QStringLiteral("quirn-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        folders << FTempDir.filePath(name);
    return folders;
}

QString XSession::StubLinkOpeners(const QByteArray& body) const
{
    // Writes xdg-open and xdg-email as owner-executable shell scripts whose body is the given
    // text, and returns the folder holding them.
    const QString bin = FTempDir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    for (const char* name : {"xdg-open", "xdg-email"}) {
        QFile stub(bin + QLatin1Char('/') + QLatin1String(name));
        if (!stub.open(QIODevice::WriteOnly) || stub.write("#!/bin/sh\n" + body + '\n') < 0)
            throw std::runtime_error("cannot write the stub " + stub.fileName().toStdString());
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return bin;
}

bool XSession::WaitForReaderExit(int timeoutMs)
{
    // False when no reader was started; true at once when it has already ended.
    return FReader && (FReader->state() == QProcess::NotRunning || FReader->waitForFinished(timeoutMs));
}

namespace {

// The ids of the visible windows whose title is exactly `title`.
QList<QByteArray> VisibleWindows(const QProcessEnvironment& environment, const QString& title)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The ^ and $ anchors make xdotool's name search match the whole title.
    process.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + title + QLatin1Char('$')});
    process.waitForFinished(5000);
    const QByteArray ids = process.readAllStandardOutput().trimmed();
    // A non-zero exit or empty output both count as no window; otherwise xdotool prints one id per
    // line.
    if (process.exitCode() != 0 || ids.isEmpty())
        return {};
    return ids.split('\n');
}

}  // namespace

bool XSession::WindowVisible(const QString& title) const
{
    return !VisibleWindows(Environment(), title).isEmpty();
}

std::optional<QString> XSession::WaitForWindow(const QString& title, int timeoutMs, const QStringList& except) const
{
    // Ids listed in except are skipped, so a caller can wait for a new window with the same title;
    // nullopt on timeout.
    std::optional<QString> found;
    WaitUntil(
        [&] {
            for (const QByteArray& id : VisibleWindows(Environment(), title)) {
                if (!except.contains(QString::fromLatin1(id))) {
                    found = QString::fromLatin1(id);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void XSession::AskToClose(const QString& windowId) const
{
    bool isNumber = false;
    // The id is read as a decimal number, as xdotool prints ids.
    const xcb_window_t window = windowId.trimmed().toUInt(&isNumber);
    if (!isNumber)
        throw Failure(QStringLiteral("not a window id: %1").arg(windowId));
    const QByteArray display = FDisplay.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw Failure(QStringLiteral("cannot connect to %1").arg(FDisplay));
    }
    // Creates the atom if needed; a failed reply gives XCB_ATOM_NONE.
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With propagation off and an empty event mask, the X server delivers the message to the
    // client that created the window.
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // A round trip: the server has handled the send before the connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

QRect XSession::WindowGeometry(const QString& windowId) const
{
    const QByteArray text
        = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    // Fields left at -1 show in the QRect when xdotool's output lacks a key.
    int x = -1, y = -1, w = -1, h = -1;
    for (const QByteArray& line : text.split('\n')) {
        // xdotool --shell prints lines such as WIDTH=1024.
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() != 2)
            continue;
        const int value = kv[1].toInt();
        if (kv[0] == "X")
            x = value;
        else if (kv[0] == "Y")
            y = value;
        else if (kv[0] == "WIDTH")
            w = value;
        else if (kv[0] == "HEIGHT")
            h = value;
    }
    return QRect(x, y, w, h);
}

void XSession::Key(const QString& windowId, const QString& keys) const
{
    // --sync waits until focus has moved, so the keys go to that window.
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

QImage XSession::Screenshot() const
{
    // ImageMagick's import writes the root window as PNG to stdout.
    const QByteArray png
        = Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        throw Failure(QStringLiteral("cannot read the screenshot"));
    // A single format makes pixel() values comparable across shots.
    return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<QImage> XSession::WaitForScreen(const std::function<bool(const QImage&)>& shows, int timeoutMs) const
{
    QImage shot;
    // shot is overwritten on each attempt, so after a success it holds the image that matched.
    if (!WaitUntil([&] { return shows(shot = Screenshot()); }, timeoutMs))
        return std::nullopt;
    return shot;
}

void XSession::SetDesktopColour() const
{
    // Paints the root window with the colour that the surround checks compare against.
    Run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), DesktopColourText});
}

namespace {

// True once some client owns the _NET_WM_CM_S0 selection, the claim a compositing manager makes on
// screen 0.
bool CompositorManagesScreen(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    bool managed = false;
    if (!xcb_connection_has_error(connection)) {
        const char* name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner
                = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            managed = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return managed;
}

}  // namespace

void XSession::StartCompositor()
{
    // The root is painted first; the compositor is then waited for until it owns the selection, or
    // this throws.
    Run(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), DesktopColourText});
    FCompositor = StartProgram(QStringLiteral("xcompmgr"), {});
    if (!WaitUntil([&] { return CompositorManagesScreen(FDisplay); }, WindowTimeoutMs))
        throw Failure(QStringLiteral("xcompmgr did not manage the screen"));
}

QString XSession::PointerWindowAt(QPoint at) const
{
    // Moving and reading back in one xdotool call gives the window under that point.
    const QByteArray answer = Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("getmouselocation")});
    // "x:5 y:5 screen:0 window:1293"
    for (const QByteArray& field : answer.trimmed().split(' ')) {
        if (field.startsWith("window:"))
            return QString::fromLatin1(field.mid(7));
    }
    throw Failure(QStringLiteral("xdotool getmouselocation said: %1").arg(QString::fromLatin1(answer)));
}

QString PackBook(const XSession& session, const QList<QPair<QString, QByteArray>>& files, const QStringList& options,
    const QString& name)
{
    // Source files go to a "<name>-src" folder; a repeated file name overwrites the earlier one.
    const QString dir = session.TempDir() + QLatin1Char('/') + name + QStringLiteral("-src");
    QDir().mkpath(dir);
    for (const auto& [name, bytes] : files) {
        QFile file(dir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
    }
    const QString book = session.TempDir() + QLatin1Char('/') + name;
    // Caller options come before the fixed --reader and -o arguments; Run throws if the packer
    // fails.
    session.Run(QStringLiteral(QUIRN_PACK),
        options
            + QStringList{QStringLiteral("--reader"), QStringLiteral(QUIRN_READER), QStringLiteral("-o"), book, dir});
    return book;
}

void WriteRawBook(const QString& reader, const QList<QPair<QByteArray, QByteArray>>& entries, const QString& out)
{
    QFile source(reader);
    if (!source.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read %1").arg(reader));
    // Each entry's header, from its name and size, precedes its data; the trailer is given the
    // byte count of everything before it.
    std::string payload;
    for (const auto& [name, data] : entries)
        payload += EntryHeaderBytes(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                       static_cast<std::uint64_t>(data.size()))
            + data.toStdString();
    payload += PayloadTrailerBytes(static_cast<std::uint32_t>(payload.size()));
    QFile book(out);
    if (!book.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("cannot write %1").arg(out));
    // The reader's bytes come first and the payload follows; the owner execute and read bits let
    // StartReader run the result.
    book.write(source.readAll());
    book.write(FromBytes(payload));
    book.close();
    book.setPermissions(book.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
}
