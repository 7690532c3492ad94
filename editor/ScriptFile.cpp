#include "editor/ScriptFile.h"

#include "plan/CorvanPlan.h"
#include "plan/Utf8Scripts.h"

#include <QFileInfo>
#include <QSaveFile>

std::variant<ScriptFile, QString> ReadScriptFile(const QString& fileName)
{
    const AuthoredScript authored = ReadAuthoredScript(fileName);
    if (!authored.Script.Failure.isEmpty())
        return authored.Script.Failure;
    // Opened anyway, the line would be saved back in a code page that cannot hold it.
    if (!authored.Faults.empty()) {
        const ScriptTextFault& fault = authored.Faults.front();
        return QStringLiteral("%1:%2: %3").arg(fileName).arg(fault.Line).arg(fault.Message);
    }
    const QByteArray& bytes = authored.Script.Bytes;
    const qsizetype firstLineFeed = bytes.indexOf('\n');
    return ScriptFile{TCorvanPlan::SplitScriptText(bytes),
        {firstLineFeed > 0 && bytes[firstLineFeed - 1] == '\r', authored.FromUtf8}};
}

QString SaveScriptFile(const QString& fileName, const QStringList& lines, const ScriptForm& form)
{
    // Read-only is the owner's write bit, for every user alike.
    const QFileInfo info(fileName);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return QStringLiteral("Cannot save %1: the file is read-only").arg(fileName);

    QByteArray bytes;
    const QByteArray lineEnd = form.CrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    for (const QString& line : form.Utf8 ? ScriptLinesToUtf8(lines) : lines) {
        // Scripts are 8-bit text; Latin-1 gives back the bytes that were read.
        bytes += line.toLatin1();
        bytes += lineEnd;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot save %1: %2").arg(fileName, file.errorString());
    return {};
}

namespace {

// The lines as the block of an object of that type, so that they are read as
// the script reader assigns them.
QStringList AsBlock(const QString& typeName, const QStringList& lines)
{
    return QStringList{QStringLiteral("Object ") + typeName} + lines;
}

}  // namespace

QStringList LinesAsTyped(const QString& typeName, const QStringList& lines)
{
    QStringList typed = ScriptLinesToUtf8(AsBlock(typeName, lines)).mid(1);
    for (QString& line : typed)
        line = QString::fromUtf8(line.toLatin1());
    return typed;
}

std::variant<QStringList, QString> LinesAsStored(const QString& typeName, const QStringList& typed)
{
    QStringList utf8 = AsBlock(typeName, typed);
    for (QString& line : utf8)
        line = QString::fromLatin1(line.toUtf8());
    const ConvertedScript converted = ScriptFromUtf8(utf8.join(u'\n').toLatin1());
    if (!converted.Faults.empty())
        return QStringLiteral("%1: %2").arg(converted.Faults.front().Line - 1).arg(converted.Faults.front().Message);
    return TCorvanPlan::SplitScriptText(converted.Bytes).mid(1);
}
