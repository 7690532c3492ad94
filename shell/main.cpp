#include "cli/CommandLine.h"
#include "cli/OptionParser.h"
#include "cli/QtOptions.h"
#include "platform/desktop/CarriedRuntime.h"
#include "platform/desktop/DisplaySession.h"
#include "platform/drawing/FreedMemory.h"
#include "shell/FrameLog.h"
#include "shell/Unit1.h"

#include <QApplication>

#include <optional>
#include <string>

namespace {

const ProgramHelp Help{"quirn", "[Qt options] [BOOK]",
    "The book reader. A book is a copy of this program with the book's files\n"
    "appended (quirn-pack makes one): starting the book opens it floating on\n"
    "the desktop. Given BOOK, the reader opens the book appended to that file\n"
    "instead, without running it; this is how a file manager opens a book.\n"
    "Qt's own options (such as -platform or -display) are accepted.\n"
    "\n"
    "Exit status: 0 the book was closed; 1 the book could not be opened;\n"
    "2 bad usage.\n"};

struct Arguments {
    QString Book;
    std::optional<int> Status;  // set on a usage error, told already
};

// The BOOK of `arguments` (the program's name left out), or the status of a
// usage error. Before Qt has started, Qt's own options and their values are
// passed over; once it has, it has taken them out and every option left is
// unknown.
Arguments ReadArguments(const QStringList& arguments, bool qtOptionsIn)
{
    Arguments read;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i].toStdString();
        if (IsOption(argument)) {
            const auto values = qtOptionsIn ? QtOptionArguments(argument) : std::nullopt;
            if (!values)
                return {{}, UsageError(Help, "unknown option " + argument)};
            i += *values;
        } else if (!read.Book.isEmpty()) {
            return {{}, UsageError(Help, "name at most one BOOK")};
        } else {
            read.Book = arguments[i];
        }
    }
    return read;
}

QStringList ArgumentsOf(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before any window or display is needed.
    NoteFrameEvent("main");
    // Freed bitmaps are handed back when the book rests, not one by one.
    KeepFreedMemoryForReuse();
    if (const auto status = AnswerStandardOptions(Help, argc, argv))
        return *status;
    // Starting Qt opens the display: a bad option is told before, so that it
    // is a usage error also where no display can be opened.
    if (const Arguments early = ReadArguments(ArgumentsOf(argc, argv), true); early.Status)
        return *early.Status;
    PreferXWayland(argc, argv);
    const QString runtime = TakeCarriedRuntime();
    QApplication app(argc, argv);
    if (!runtime.isEmpty())
        AddCarriedFonts(runtime);
    NoteFrameEvent("qt");
    // Qt took out the options it knows on this platform; what is left is ours.
    const Arguments arguments = ReadArguments(QCoreApplication::arguments().mid(1), false);
    if (arguments.Status)
        return *arguments.Status;
    TFrm_Main window(arguments.Book);
    NoteFrameEvent("created");
    // No book to show: its message was shown, nothing opens.
    if (window.StartupResult() == TStartupResult::FormatError || window.StartupResult() == TStartupResult::NotOpened)
        return 1;
    window.show();
    return app.exec();
}
