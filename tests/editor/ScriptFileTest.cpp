/*
 * Tests reading and saving plan script files. ReadScriptFile answers either a ScriptFile, holding
 * the lines and the Form it found (line ending, UTF-8), or an error text. SaveScriptFile writes
 * lines in a given Form and answers an empty string or a refusal. The UTF-8 tests also carry lines
 * through a loaded TCorvanPlan, and the property-line helpers convert between stored bytes and
 * typed letters.
 */
#include "editor/ScriptFile.h"

#include "editor/EditedPlan.h"
#include "plan/CorvanPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

namespace {

// Answers empty bytes when the file cannot be opened, so a missing file fails any comparison with
// expected content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, and the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(ScriptFile, SavingKeepsTheLineEndingTheFileHad)
{
    QTemporaryDir dir;
    // Both endings use the same path. WriteAll truncates the file, so each pass reads only its own
    // content.
    for (const QByteArray& ending : {QByteArray("\n"), QByteArray("\r\n")}) {
        const QString path = dir.filePath(QStringLiteral("page.seb"));
        WriteAll(path, "Scale 10,10" + ending + "SetLineWidth 1" + ending);
        const auto read = ReadScriptFile(path);
        ASSERT_TRUE(std::holds_alternative<ScriptFile>(read));
        const ScriptFile& script = std::get<ScriptFile>(read);
        EXPECT_EQ(script.Lines, QStringList({"Scale 10,10", "SetLineWidth 1"}));
        // Saving with the Form read from the file must reproduce that file's line ending, CRLF as
        // well as LF.
        EXPECT_TRUE(
            SaveScriptFile(path, {QStringLiteral("Scale 20,20"), QString::fromLatin1("Caption=\xe9t\xe9")}, script.Form)
                .isEmpty());
        EXPECT_EQ(ReadAll(path), "Scale 20,20" + ending + "Caption=\xe9t\xe9" + ending)
            << "8-bit text, written back byte for byte";
    }
}

TEST(ScriptFile, AFileThatCannotBeWrittenIsLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.seb"));
    WriteAll(path, "Scale 10,10\n");
    // Only read permissions are left, so the write must be refused and the old bytes must stay in
    // the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString refusal = SaveScriptFile(path, {"Scale 20,20"}, {});
    EXPECT_TRUE(refusal.contains(QStringLiteral("read-only"))) << refusal.toStdString();
    EXPECT_EQ(ReadAll(path), "Scale 10,10\n");

    // The folder does not exist. The listing afterwards checks that the failed save left nothing
    // beside page.seb.
    const QString nowhere = dir.filePath(QStringLiteral("missing/page.seb"));
    EXPECT_TRUE(SaveScriptFile(nowhere, {"Scale 20,20"}, {}).startsWith(QStringLiteral("Cannot save ")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.seb"})) << "no temporary file left";
}

TEST(ScriptFile, AMissingFileIsNamed)
{
    const auto read = ReadScriptFile(QStringLiteral("/nonexistent/page.seb"));
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_EQ(std::get<QString>(read), QStringLiteral("File /nonexistent/page.seb not found"));
}

// A script typed in UTF-8 is edited as the book will hold it, its captions in
// their code pages, and saved in UTF-8 again, through the plan's own writer.
TEST(ScriptFile, AScriptTypedInUtf8IsSavedInUtf8Again)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.seb"));
    const QByteArray cafe = "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D";  // Café – “ok”
    const QByteArray beetle = "\xD0\x96\xD1\x83\xD0\xBA";  // Жук
    WriteAll(path,
        "Scale 100,100\r\nObject Text\r\n  Caption=" + cafe
            + "\r\nEnd\r\nObject Text\r\n  FontCharset=204\r\n"
              "  Caption="
            + beetle + "\r\nEnd\r\n");
    const auto read = ReadScriptFile(path);
    ASSERT_TRUE(std::holds_alternative<ScriptFile>(read));
    const ScriptFile& script = std::get<ScriptFile>(read);
    EXPECT_TRUE(script.Form.Utf8);
    EXPECT_TRUE(script.Form.CrLf);
    // Reading detects UTF-8 and CRLF and turns each caption into code-page bytes, one Latin-1
    // character per byte: the first by the default code page, the second by FontCharset=204.
    EXPECT_TRUE(script.Lines.contains(QString::fromLatin1("  Caption=Caf\xE9 \x96 \x93ok\x94")));
    EXPECT_TRUE(script.Lines.contains(QString::fromLatin1("  Caption=\xC6\xF3\xEA")));

    // The converted lines go through the plan's loader and its PlanStrings writer, and the save
    // under the read Form must turn them back into the same UTF-8 bytes.
    TCorvanPlan plan;
    SetUpEditedPlan(plan);
    ASSERT_TRUE(LoadPlanLines(plan, script.Lines).isEmpty());
    ASSERT_TRUE(SaveScriptFile(path, plan.PlanStrings(), script.Form).isEmpty());
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("Caption=" + cafe + "\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Caption=" + beetle + "\r\n")) << saved.toStdString();
}

TEST(ScriptFile, AUtf8LetterItsCodePageLacksIsRefusedWithItsLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.seb"));
    WriteAll(path, "Scale 100,100\nObject Text\n  Caption=\xD0\x96\nEnd\n");
    const auto read = ReadScriptFile(path);
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_TRUE(std::get<QString>(read).startsWith(path + QStringLiteral(":3: the caption holds")))
        << std::get<QString>(read).toStdString();
}

// The property panel of a UTF-8 script shows and takes letters, not bytes.
TEST(ScriptFile, PropertyLinesOfAUtf8ScriptAreShownAndTakenAsLetters)
{
    // The caption is stored in the code page that FontCharset names, while the name is stored as
    // its UTF-8 bytes. LinesAsTyped shows both as letters, and LinesAsStored must turn them back
    // exactly.
    const QStringList stored = {QStringLiteral("FontCharset=204"), QString::fromLatin1("Caption=\xC6\xF3\xEA"),
        QString::fromLatin1("Name=\xC3\x9C"
                            "ber")};
    const QStringList typed = {QStringLiteral("FontCharset=204"), QString::fromUtf8("Caption=\u0416\u0443\u043A"),
        QString::fromUtf8("Name=\u00DCber")};
    EXPECT_EQ(LinesAsTyped(QStringLiteral("Text"), stored), typed);
    const auto back = LinesAsStored(QStringLiteral("Text"), typed);
    ASSERT_TRUE(std::holds_alternative<QStringList>(back));
    EXPECT_EQ(std::get<QStringList>(back), stored);

    const auto refused = LinesAsStored(QStringLiteral("Text"), {QStringLiteral("FontCharset=161"), typed[1]});
    ASSERT_TRUE(std::holds_alternative<QString>(refused));
    EXPECT_TRUE(std::get<QString>(refused).startsWith(QStringLiteral("2: the caption holds")))
        << std::get<QString>(refused).toStdString();
}
