// plan-fmt: prints a plan script in its canonical form.
//
//   plan-fmt SCRIPT
//
// The script is read into a plan, and the plan's own script goes to stdout:
// no comments, fixed spacing, every object block complete. When reading stops
// on an error, what was built up to there is still printed, the message
// (FILE:LINE: error: ...) goes to stderr and the exit code is 1. Bad usage exits with 2.
// A value the reader could not use, and read past, is told on stderr as
// FILE:LINE: warning: ...; the exit code stays.

#include "cli/CommandLine.h"
#include "cli/OffscreenQt.h"
#include "plan/CorvanPlan.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

constexpr int ExitReadError = 1;

const ProgramHelp Help{"plan-fmt", "SCRIPT",
    "Reads the plan script SCRIPT and prints the plan's canonical script on stdout:\n"
    "no comments, fixed spacing, every object block complete. A value that\n"
    "cannot be used is told on stderr as FILE:LINE: warning: MESSAGE.\n"
    "\n"
    "Exit status: 0 done; 1 reading stopped on an error (what was read up to\n"
    "there is still printed, the message goes to stderr) or SCRIPT cannot be\n"
    "read; 2 bad usage.\n"};

void PrintError(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Scripts are 8-bit text; Latin-1 gives back exactly the bytes that were read.
void PrintLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toLatin1();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerOneFileArguments(Help, argc, argv, "SCRIPT"))
        return *status;
    // The plan is a widget but never shown: no display is needed.
    PrepareOffscreenQt(Help.Name);
    QApplication app(argc, argv);
    const QString fileName = QString::fromLocal8Bit(argv[1]);

    // Nothing was built when the file cannot be read: nothing is printed.
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile()) {
        PrintError(QStringLiteral("File %1 not found").arg(fileName));
        return ExitReadError;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
        return ExitReadError;
    }

    TCorvanPlan plan;
    // Every picture, library entry and the background are written back, so
    // formatting never loses an author's line; nothing animates here.
    plan.SetOptions(
        TPlanOption::poSavePictures | TPlanOption::poSaveStandardPictures | TPlanOption::poSaveBackgroundPicture);
    int exitCode = 0;
    int stopLine = 0;
    plan.OnReadProblem = [&](TCorvanPlan&, const TReadProblem& problem) {
        if (problem.Stops)
            stopLine = problem.Line;
        else
            PrintError(QStringLiteral("%1:%2: warning: %3").arg(fileName).arg(problem.Line).arg(problem.Message));
    };
    try {
        plan.SetPlanStrings(TCorvanPlan::SplitScriptText(file.readAll()));
    } catch (const std::exception& error) {
        // Reading kept everything up to the error; that is printed below.
        const QString message = QString::fromUtf8(error.what());
        PrintError(
            stopLine > 0 ? QStringLiteral("%1:%2: error: %3").arg(fileName).arg(stopLine).arg(message) : message);
        exitCode = ExitReadError;
    }
    try {
        PrintLines(plan.PlanStrings());
    } catch (const std::exception& error) {
        PrintError(QString::fromUtf8(error.what()));
        return ExitReadError;
    }
    return exitCode;
}
