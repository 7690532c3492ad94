#include "cli/CommandLine.h"
#include "platform/desktop/DisplaySession.h"
#include "platform/drawing/FreedMemory.h"
#include "shell/FrameLog.h"
#include "shell/Unit1.h"

#include <QApplication>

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

} // namespace

int main(int argc, char** argv)
{
    // Answered before any window or display is needed.
    NoteFrameEvent("main");
    // Freed bitmaps are handed back when the book rests, not one by one.
    KeepFreedMemoryForReuse();
    if (const auto status = AnswerStandardOptions(Help, argc, argv))
        return *status;
    PreferXWayland(argc, argv);
    QApplication app(argc, argv);
    NoteFrameEvent("qt");
    // Qt took its own options out of the list; what is left is ours.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QString book;
    for (const QString& argument : arguments) {
        if (IsOption(argument.toStdString()))
            return UsageError(Help, "unknown option " + argument.toStdString());
        if (!book.isEmpty())
            return UsageError(Help, "name at most one BOOK");
        book = argument;
    }
    TFrm_Main window(book);
    NoteFrameEvent("created");
    // No book to show: its message was shown, nothing opens.
    if (window.StartupResult() == TStartupResult::FormatError || window.StartupResult() == TStartupResult::NotOpened)
        return 1;
    window.show();
    return app.exec();
}
