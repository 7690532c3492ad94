/*
 * Thin wrappers over POSIX stat, chmod, open and futimens and over QDir, each passing the QString
 * path through NativePath. Queries go through StatOf, so a path that stat cannot examine gives a
 * fixed answer (false, nullopt or 0) rather than an error. Write times are nanoseconds since the
 * epoch in both directions.
 */
#include "platform/files/FileServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> StatOf(const QString& path)
{
    struct stat st { };
    if (::stat(NativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

}  // namespace

QString TempFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString OwnProgramPath()
{
    return QCoreApplication::applicationFilePath();
}

bool IsReadOnly(const QString& path)
{
    const auto st = StatOf(path);
    // A path that cannot be examined counts as writable.
    return st && (st->st_mode & S_IWUSR) == 0;
}

bool SetReadOnly(const QString& path, bool readOnly)
{
    const auto st = StatOf(path);
    if (!st)
        return false;
    // Only the permission, setuid, setgid and sticky bits are kept, and only the owner's write bit
    // changes: 0644 becomes 0444 and back.
    mode_t mode = st->st_mode & 07777;
    mode = readOnly ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
    return ::chmod(NativePath(path).constData(), mode) == 0;
}

std::optional<unsigned> FileAttributes(const QString& path)
{
    const auto st = StatOf(path);
    if (!st)
        return std::nullopt;
    return static_cast<unsigned>(st->st_mode & 07777);
}

bool SetFileAttributes(const QString& path, unsigned attributes)
{
    return ::chmod(NativePath(path).constData(), static_cast<mode_t>(attributes & 07777)) == 0;
}

std::int64_t FileWriteTime(const QString& path)
{
    const auto st = StatOf(path);
    if (!st || S_ISDIR(st->st_mode))
        return 0;
    return std::int64_t(st->st_mtim.tv_sec) * NsPerSecond + st->st_mtim.tv_nsec;
}

int SetFileWriteTimeNs(const QString& path, std::int64_t time)
{
    const int fd = ::open(NativePath(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Division truncates toward zero, so a negative time is normalised: -1 ns gives seconds 0 and
    // nanos -1, corrected to seconds -1 and nanos 999999999.
    std::int64_t seconds = time / NsPerSecond;
    std::int64_t nanos = time % NsPerSecond;
    if (nanos < 0) {
        nanos += NsPerSecond;
        --seconds;
    }
    // Keep the access time; only the last-write time is asked for.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(nanos)}};
    int result = 0;
    if (::futimens(fd, times) != 0)
        result = errno;
    // The first failure is answered: a close error is reported only when futimens succeeded, and
    // the descriptor is closed either way.
    if (::close(fd) != 0 && result == 0)
        result = errno;
    return result;
}

QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    if (name.isEmpty() || !dir.exists())
        return {};
    if (QFile::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Hidden and system entries are listed too; when several names differ only in case, the first
    // match in listing order wins.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString PathInFolder(const QString& folder, const QString& name)
{
    const QString found = FindFileIgnoringCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}
