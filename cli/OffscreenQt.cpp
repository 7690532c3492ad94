/*
 * Prepares Qt for windowless runs and ends the process quickly. PrepareOffscreenQt records the
 * name that the installed handler puts before Qt's critical and fatal messages. EndProgram flushes
 * output and exits without running destructors, except under AddressSanitizer.
 */
#include "cli/OffscreenQt.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string& ProgramName()
{
    // A function-local static, so the name exists whenever the handler runs.
    static std::string name;
    return name;
}

void PrintQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.toLocal8Bit().constData());
}

}  // namespace

void PrepareOffscreenQt(std::string_view programName)
{
    ProgramName() = std::string(programName);
    // A variable that is set but empty also counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(PrintQtErrors);
}

int EndProgram(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    return status;
#else
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}
