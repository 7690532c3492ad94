/*
 * Runs each built program as a child process and checks the command-line behaviour they share.
 * --help and --version must print to stdout with status 0. An unknown option must print the
 * problem and the usage to stderr with status 2. The reader is also run with its display variables
 * removed, to show that bad arguments are answered with status 2 before any display is needed.
 */
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct Program {
    const char* Name;
    const char* Path;
};

// Paths come from build-time macros; each row runs both CommandLine tests.
const Program Programs[] = {
    {"quirn", QUIRN_READER},
    {"quirn-pack", QUIRN_PACK},
    {"quirn-lint", QUIRN_LINT},
    {"quirn-sheet", QUIRN_SHEET},
    {"plan-render", PLAN_RENDER},
    {"plan-fmt", PLAN_FMT},
    {"plan-edit", PLAN_EDIT},
};

struct ProgramRun {
    int ExitCode = -1;
    QString Out;
    QString Errors;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A run that does not end within 60 seconds answers the default: ExitCode -1 and empty output.
    if (!process.waitForFinished(60000))
        return {};
    // A program that did not exit normally, such as one that crashed, answers -1 but keeps its
    // output.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}

class CommandLine : public ::testing::TestWithParam<Program> { };

TEST_P(CommandLine, HelpAndVersionGoToStdoutWithStatusZero)
{
    const Program program = GetParam();
    const ProgramRun help = RunProgram(program.Path, {"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: %1 ").arg(program.Name))) << help.Out.toStdString();
    EXPECT_TRUE(help.Out.contains("Exit status")) << help.Out.toStdString();
    EXPECT_TRUE(help.Errors.isEmpty()) << help.Errors.toStdString();

    const ProgramRun version = RunProgram(program.Path, {"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, QStringLiteral("%1 (Quirn) %2\n").arg(program.Name, QUIRN_VERSION_TEXT));
}

TEST_P(CommandLine, UnknownOptionPrintsUsageToStderrWithStatusTwo)
{
    const Program program = GetParam();
    // A file follows the option, so the refusal is not put down to a missing file.
    const ProgramRun run = RunProgram(program.Path, {"--no-such-option", "file"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_TRUE(run.Errors.contains("--no-such-option")) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("Usage: %1 ").arg(program.Name))) << run.Errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLine, ::testing::ValuesIn(Programs), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.Name);
    // Test names may hold only letters, digits and underscores, so dashes are dropped: quirn-pack
    // becomes quirnpack.
    return name.remove(u'-').toStdString();
});

struct ReaderArguments {
    const char* Name;
    QStringList Arguments;
    const char* Says;
};

class ReaderWithoutDisplay : public ::testing::TestWithParam<ReaderArguments> { };

// Starting Qt opens the display; a bad command line is told before that.
TEST_P(ReaderWithoutDisplay, BadArgumentsGiveTheUsageAndStatusTwo)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed as well, since this test process sets it to offscreen and the
    // child would otherwise inherit it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    const ProgramRun run = RunProgram(QUIRN_READER, GetParam().Arguments, environment);
    EXPECT_EQ(run.ExitCode, 2) << run.Errors.toStdString();
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_TRUE(run.Errors.startsWith(QStringLiteral("quirn: %1\nUsage: quirn ").arg(GetParam().Says)))
        << run.Errors.toStdString();
}

// In AfterQtOptions -platform takes xcb as its value, -reverse takes none and a.book is the BOOK,
// so -x is the first unknown option.
INSTANTIATE_TEST_SUITE_P(CommandLines, ReaderWithoutDisplay,
    ::testing::Values(ReaderArguments{"UnknownOption", {"--bogus"}, "unknown option --bogus"},
        // Qt's options are passed over with their values.
        ReaderArguments{"AfterQtOptions", {"-platform", "xcb", "-reverse", "a.book", "-x"}, "unknown option -x"},
        ReaderArguments{"TwoBooks", {"a.book", "b.book"}, "name at most one BOOK"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
