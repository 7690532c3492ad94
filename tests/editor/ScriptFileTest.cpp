#include "editor/ScriptFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ScriptFile, SavingKeepsTheLineEndingTheFileHad)
{
    QTemporaryDir dir;
    for (const QByteArray& ending : {QByteArray("\n"), QByteArray("\r\n")}) {
        const QString path = dir.filePath(QStringLiteral("page.seb"));
        WriteAll(path, "Scale 10,10" + ending + "SetLineWidth 1" + ending);
        const auto read = ReadScriptFile(path);
        ASSERT_TRUE(std::holds_alternative<ScriptFile>(read));
        const ScriptFile& script = std::get<ScriptFile>(read);
        EXPECT_EQ(script.Lines, QStringList({"Scale 10,10", "SetLineWidth 1"}));
        EXPECT_TRUE(SaveScriptFile(path, {QStringLiteral("Scale 20,20"), QString::fromLatin1("Caption=\xe9t\xe9")}, script.CrLf).isEmpty());
        EXPECT_EQ(ReadAll(path), "Scale 20,20" + ending + "Caption=\xe9t\xe9" + ending)
            << "8-bit text, written back byte for byte";
    }
}

TEST(ScriptFile, AFileThatCannotBeWrittenIsLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.seb"));
    WriteAll(path, "Scale 10,10\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString refusal = SaveScriptFile(path, {"Scale 20,20"}, false);
    EXPECT_TRUE(refusal.contains(QStringLiteral("read-only"))) << refusal.toStdString();
    EXPECT_EQ(ReadAll(path), "Scale 10,10\n");

    const QString nowhere = dir.filePath(QStringLiteral("missing/page.seb"));
    EXPECT_TRUE(SaveScriptFile(nowhere, {"Scale 20,20"}, false).startsWith(QStringLiteral("Cannot save ")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.seb"})) << "no temporary file left";
}

TEST(ScriptFile, AMissingFileIsNamed)
{
    const auto read = ReadScriptFile(QStringLiteral("/nonexistent/page.seb"));
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_EQ(std::get<QString>(read), QStringLiteral("File /nonexistent/page.seb not found"));
}
