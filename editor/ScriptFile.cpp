#include "editor/ScriptFile.h"

#include "plan/CorvanPlan.h"

#include <QFileInfo>
#include <QSaveFile>

std::variant<ScriptFile, QString> ReadScriptFile(const QString& fileName)
{
    const TCorvanPlan::ScriptBytes script = TCorvanPlan::ReadScriptBytes(fileName);
    if (!script.Failure.isEmpty())
        return script.Failure;
    const qsizetype firstLineFeed = script.Bytes.indexOf('\n');
    return ScriptFile{TCorvanPlan::SplitScriptText(script.Bytes),
                      firstLineFeed > 0 && script.Bytes[firstLineFeed - 1] == '\r'};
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
