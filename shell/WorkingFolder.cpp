/*
 * Makes and removes the folder a book's files are put in. PrepareWorkingFolder adds a separator
 * when one is missing and has mkdtemp create a new folder named from the prefix and six
 * placeholder characters. It answers the created path with a trailing slash, or throws through
 * Refusal with the system's error text. RemoveFolder deletes the entries that are not real
 * folders, then moves the current directory to the parent and removes the folder itself.
 */
#include "shell/WorkingFolder.h"

#include "platform/files/FileServices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error Refusal(const QString& folder, const char* why)
{
    return std::runtime_error(
        QStringLiteral("The working folder %1 cannot be made: %2.").arg(folder, QString::fromUtf8(why)).toStdString());
}

}  // namespace

QString PrepareWorkingFolder(const QString& tempFolder)
{
    QString folder = tempFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // mkdtemp makes a new folder of a name nobody has, 0700, or fails: it
    // never reuses or follows what is there.
    QByteArray pattern = QFile::encodeName(folder + QLatin1String(WorkingFolderPrefix) + QStringLiteral("XXXXXX"));
    // mkdtemp writes the chosen characters over XXXXXX inside pattern's own buffer, which is why
    // the answer is decoded from pattern.
    if (::mkdtemp(pattern.data()) == nullptr) {
        // errno is taken at once, before building the message can overwrite it.
        const int error = errno;
        throw Refusal(folder + QLatin1String(WorkingFolderPrefix) + QStringLiteral("XXXXXX"), std::strerror(error));
    }
    return QFile::decodeName(pattern) + QLatin1Char('/');
}

bool RemoveFolder(const QString& Dir)
{
    QDir folder(Dir);
    if (!folder.exists())
        return false;
    QDir::setCurrent(folder.absolutePath());
    const QFileInfoList entries
        = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Real subfolders are skipped and never emptied, so a folder holding one stays, and rmdir then
    // answers false; a failed file removal stops the loop with the same outcome.
    for (const QFileInfo& entry : entries) {
        // A link is removed itself, never what it points at.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        SetReadOnly(entry.absoluteFilePath(), false);
        if (!QFile::remove(entry.absoluteFilePath()))
            break;
    }
    QDir parent(folder.absolutePath());
    parent.cdUp();
    // The process is left in the parent, so the folder being removed is not its current directory.
    QDir::setCurrent(parent.absolutePath());
    return parent.rmdir(folder.dirName());
}

QString PrepareWorkingFolder()
{
    return PrepareWorkingFolder(TempFolder());
}
