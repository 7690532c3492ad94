#include "shell/WorkingFolder.h"

#include "book/EntryName.h"
#include "platform/FileServices.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::runtime_error Refusal(const QString& folder, const char* why)
{
    return std::runtime_error(QStringLiteral("The working folder %1 cannot be used: %2.")
                                  .arg(folder, QString::fromUtf8(why))
                                  .toStdString());
}

} // namespace

QString PrepareWorkingFolder(const QString& tempFolder)
{
    QString folder = tempFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += QLatin1String(WorkingFolderName);
    const QByteArray native = QFile::encodeName(folder);

    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        throw Refusal(folder, std::strerror(error));
    }
    // Check what is there now, whoever made it: lstat does not follow a link.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        const int error = errno;
        throw Refusal(folder, std::strerror(error));
    }
    if (S_ISLNK(st.st_mode))
        throw Refusal(folder, "it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        throw Refusal(folder, "it is not a folder");
    if (st.st_uid != ::geteuid())
        throw Refusal(folder, "it belongs to another user");
    return folder + QLatin1Char('/');
}

QString PrepareWorkingFolder()
{
    return PrepareWorkingFolder(TempFolder());
}

bool IsPlainFileName(const QByteArray& name)
{
    return IsPlainFileName(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

QString PrintableName(const QByteArray& name)
{
    QString text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}
