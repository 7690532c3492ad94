#include "editor/ScriptFile.h"

#include "plan/CorvanPlan.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::variant<ScriptFile, QString> ReadScriptFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return QStringLiteral("File %1 not found").arg(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString());
    if (file.size() > TCorvanPlan::MaxScriptFileSize)
        return QStringLiteral("%1 is larger than the %2 MiB a plan script may hold")
            .arg(fileName)
            .arg(TCorvanPlan::MaxScriptFileSize >> 20);
    const QByteArray bytes = file.readAll();
    const qsizetype firstLineFeed = bytes.indexOf('\n');
    return ScriptFile{TCorvanPlan::SplitScriptText(bytes), firstLineFeed > 0 && bytes[firstLineFeed - 1] == '\r'};
}

QString SaveScriptFile(const QString& fileName, const QStringList& lines, bool crLf)
{
    // Read-only is the owner's write bit, for every user alike.
    const QFileInfo info(fileName);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return QStringLiteral("Cannot save %1: the file is read-only").arg(fileName);

    QByteArray bytes;
    const QByteArray lineEnd = crLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    for (const QString& line : lines) {
        // Scripts are 8-bit text; Latin-1 gives back the bytes that were read.
        bytes += line.toLatin1();
        bytes += lineEnd;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot save %1: %2").arg(fileName, file.errorString());
    return {};
}
