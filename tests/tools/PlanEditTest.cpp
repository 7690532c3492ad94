#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What plan-edit does when a script cannot be opened whole: it says why and
// ends before any window, so nothing of the file can be lost.
TEST(PlanEdit, AScriptThatCannotBeOpenedWholeIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString stops = dir.filePath(QStringLiteral("stops.seb"));
    const QByteArray stopsText = "Scale 10,10\nObject Nonesuch\nEnd\nObject Box\nEnd\n";
    {
        QFile file(stops);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stopsText);
    }
    const struct {
        QString Script;
        QString Message;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.seb")), QStringLiteral("not found")},
        {stops, stops + QStringLiteral(":2: Unknown plan object: Nonesuch")},
    };
    for (const auto& c : cases) {
        QProcess process;
        process.start(QStringLiteral(PLAN_EDIT), {c.Script});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(errors.contains(c.Message)) << errors.toStdString();
    }
    QFile file(stops);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stopsText);
}
