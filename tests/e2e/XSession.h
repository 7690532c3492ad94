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

#include <memory>
#include <optional>

class XSession {
public:
    // Starts Xvfb with a width x height x 24 screen; throws std::runtime_error
    // when it does not come up.
    XSession(int width = 1024, int height = 768);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    [[nodiscard]] QString Display() const { return FDisplay; }
    // The TMPDIR the reader gets; its working folder is TempDir()/quirn.
    [[nodiscard]] QString TempDir() const { return FTempDir.path(); }
    [[nodiscard]] QString WorkingFolder() const { return FTempDir.filePath(QStringLiteral("quirn")); }

    // Runs a helper program on this display; answers its standard output.
    // Throws when it cannot run or fails.
    QByteArray Run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

    // Starts the book program (no arguments, as a user would).
    void StartReader(const QString& program);
    [[nodiscard]] QProcess& Reader() { return *FReader; }
    // Waits until the reader has ended; answers whether it did.
    bool WaitForReaderExit(int timeoutMs);

    // The id of a visible window whose title is exactly `title`, polled until
    // `timeoutMs` has passed.
    std::optional<QString> WaitForWindow(const QString& title, int timeoutMs);
    [[nodiscard]] bool WindowVisible(const QString& title) const;
    [[nodiscard]] QRect WindowGeometry(const QString& windowId) const;
    // Gives the window the keyboard focus and types `keys` (xdotool key names).
    void Key(const QString& windowId, const QString& keys) const;

    [[nodiscard]] QImage Screenshot() const;

private:
    [[nodiscard]] QProcessEnvironment Environment() const;

    QTemporaryDir FTempDir;
    QString FDisplay;
    pid_t FServerPid = -1;
    std::unique_ptr<QProcess> FReader;
};

// The book window's title, and how long a test waits for a window: a bound
// for a loaded machine, as polling returns once the window is there.
inline const QString BookWindow = QStringLiteral("Frm_main");
inline constexpr int WindowTimeoutMs = 20000;

// Writes the book's files (name, plan script or index) into a folder of the
// session's temporary folder and packs them with quirn-pack and the reader;
// answers the book program's path. Throws when a file cannot be written.
QString PackBook(const XSession& session, const QList<QPair<QString, QByteArray>>& files);

// Builds a book program the way the container expects one: `reader` followed
// by raw payload entries (name, data) and the trailer. Used where quirn-pack
// refuses to build the book under test (an index entry missing).
void WriteRawBook(const QString& reader, const QList<QPair<QByteArray, QByteArray>>& entries, const QString& out);
