#pragma once
// One private X server for one end-to-end test: Xvfb on a free display, the
// reader started on it with a fresh temporary folder, xdotool to find and drive
// windows, and screenshots of the root window. The destructor ends the reader
// and the server, whatever the test did.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The screen every session has, and where the reader lays its window and the
// 800 x 600 book of the test books over it.
inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;
inline constexpr QRect BookWindowRect(0, 0, ScreenWidth, ScreenHeight - 1);
inline constexpr QPoint BookCorner(112, 83);

// The desktop colour the tests set (xsetroot), as text and as the screen shows it.
inline const QString DesktopColourText = QStringLiteral("#1e5a3c");
inline constexpr QRgb DesktopColour = 0x1E5A3C;

// Window titles: the book window, the reader's message boxes, the loading text.
inline const QString BookWindow = QStringLiteral("Frm_main");
inline const QString MessageBoxWindow = QStringLiteral("Quirn");
inline const QString ProgressWindow = QStringLiteral("Quirn loading");

// Bounds for a loaded machine; every wait returns as soon as its state is reached.
inline constexpr int WindowTimeoutMs = 20000;
inline constexpr int ScreenTimeoutMs = 20000;
inline constexpr int ExitTimeoutMs = 10000;

// Asks `predicate` until it answers true or `milliseconds` have passed, with a
// short pause between the questions; answers whether it answered true. The
// predicate is asked at least once, and once more when the time is up.
bool WaitUntil(const std::function<bool()>& predicate, int milliseconds);

// A plan script of an 800 x 600 spread whose box from x1 to x2 is filled
// with `colour` (a colour name of the plan).
QByteArray Spread(const char* colour, int x1, int x2);

// The colour at `at` as 0xRRGGBB.
QRgb ColourAt(const QImage& shot, QPoint at);

class XSession {
public:
    // Starts Xvfb with a width x height x 24 screen; throws std::runtime_error
    // when it does not come up.
    XSession(int width = ScreenWidth, int height = ScreenHeight);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    [[nodiscard]] QString Display() const { return FDisplay; }
    // The TMPDIR the reader gets.
    [[nodiscard]] QString TempDir() const { return FTempDir.path(); }
    // The reader's working folder, TempDir()/quirn-XXXXXX; a path that does
    // not exist when there is none (or more than one).
    [[nodiscard]] QString WorkingFolder() const;
    // Every reader's working folder in TempDir().
    [[nodiscard]] QStringList WorkingFolders() const;
    // A folder of stub "xdg-open" and "xdg-email" programs running the shell
    // script `body`, to put first on the reader's PATH so that links never
    // reach a real browser or mail program. Throws when it cannot be written.
    [[nodiscard]] QString StubLinkOpeners(const QByteArray& body) const;

    // Runs a helper program on this display; answers its standard output.
    // Throws when it cannot run or fails.
    QByteArray Run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

    // Starts the book program (no arguments, as a user would); `extra` adds
    // to or overrides the session's environment.
    void StartReader(const QString& program, const QProcessEnvironment& extra = {});
    // Starts any program on this display with the session's environment and
    // `extra`; the caller owns it (QProcess ends it when destroyed). Its
    // stderr goes to the test's unless `channels` keeps it for reading.
    [[nodiscard]] std::unique_ptr<QProcess> StartProgram(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& extra = {},
        QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) const;
    [[nodiscard]] QProcess& Reader() { return *FReader; }
    // Waits until the reader has ended; answers whether it did.
    bool WaitForReaderExit(int timeoutMs);

    // The id of a visible window whose title is exactly `title`, polled until
    // `timeoutMs` has passed; windows listed in `except` do not count.
    std::optional<QString> WaitForWindow(const QString& title, int timeoutMs, const QStringList& except = {}) const;
    [[nodiscard]] bool WindowVisible(const QString& title) const;
    [[nodiscard]] QRect WindowGeometry(const QString& windowId) const;
    // Gives the window the keyboard focus and types `keys` (xdotool key names).
    void Key(const QString& windowId, const QString& keys) const;
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    void AskToClose(const QString& windowId) const;

    [[nodiscard]] QImage Screenshot() const;
    // Takes screenshots until one satisfies `shows`, for at most `timeoutMs`;
    // answers that one, or nullopt.
    std::optional<QImage> WaitForScreen(const std::function<bool(const QImage&)>& shows, int timeoutMs) const;
    // Sets the desktop to DesktopColour.
    void SetDesktopColour() const;
    // Gives the root a pixmap of DesktopColour (a compositing manager draws
    // the root from its pixmap, not from its plain colour), starts xcompmgr
    // and waits until it manages the screen. Start it before the reader,
    // which looks for a compositing manager once. Throws when it does not run.
    void StartCompositor();
    // Moves the pointer to `at` and answers the id of the top-level window
    // that the pointer is in there, as the X server sees it (the root when
    // none is).
    [[nodiscard]] QString PointerWindowAt(QPoint at) const;

private:
    [[nodiscard]] QProcessEnvironment Environment() const;

    QTemporaryDir FTempDir;
    QString FDisplay;
    pid_t FServerPid = -1;
    std::unique_ptr<QProcess> FCompositor;
    std::unique_ptr<QProcess> FReader;
};

// Writes the book's files (name, plan script or index) into a folder of the
// session's temporary folder and packs them with quirn-pack and the reader;
// answers the book program's path. Throws when a file cannot be written.
// `options` go to quirn-pack before the rest (for example "--music", FILE).
// `name` is the book program's name in the session's temporary folder.
QString PackBook(const XSession& session, const QList<QPair<QString, QByteArray>>& files,
    const QStringList& options = {}, const QString& name = QStringLiteral("book"));

// Builds a book program the way the container expects one: `reader` followed
// by raw payload entries (name, data) and the trailer. Used where quirn-pack
// refuses to build the book under test (an index entry missing).
void WriteRawBook(const QString& reader, const QList<QPair<QByteArray, QByteArray>>& entries, const QString& out);
