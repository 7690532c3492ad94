// plan-edit: edits a page script by pointing, with the plan's own editing mode.
//
//   plan-edit SCRIPT
//
// The window shows the plan at its scale. Click selects, Ctrl-click adds,
// dragging moves the selection, a handle resizes; keys move, delete, clone and
// restack; Ctrl+S writes the script back in its canonical form (in UTF-8 when
// it was typed so).

#include "cli/CommandLine.h"
#include "editor/EditorWindow.h"
#include "editor/ScriptFile.h"

#include <QApplication>

#include <cstdio>
#include <variant>

namespace {

constexpr int ExitCannotOpen = 1;

const ProgramHelp Help{"plan-edit", "SCRIPT",
    "Opens the plan script SCRIPT in a window for editing by pointing:\n"
    "  click            select an object (Ctrl+click adds to the selection)\n"
    "  drag             move the selection; drag a handle to resize\n"
    "  arrows           move the selection by one plan unit (Shift: ten)\n"
    "  Delete           delete the selection\n"
    "  Ctrl+D           clone the selection\n"
    "  Page Up/Down     raise or lower the selection in its layer\n"
    "  Ctrl+Z           undo; Ctrl+Shift+Z redo\n"
    "  Ctrl+S           save, in the canonical form plan-fmt prints (a script\n"
    "                   typed in UTF-8 is shown as a book packs it and saved\n"
    "                   in UTF-8 again)\n"
    "The side panel switches layers visible and locked, and edits the\n"
    "selected object's property lines (Apply or Ctrl+Return).\n"
    "\n"
    "Exit status: 0 closed; 1 SCRIPT cannot be read, reading it stops on an\n"
    "error, or it is UTF-8 with a letter its code page lacks (nothing is opened\n"
    "then, so nothing of it can be lost); 2 bad usage.\n"};

void PrintError(const QString& message)
{
    std::fprintf(stderr, "plan-edit: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerOneFileArguments(Help, argc, argv, "SCRIPT"))
        return *status;

    QApplication app(argc, argv);
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    const auto script = ReadScriptFile(fileName);
    if (const QString* failure = std::get_if<QString>(&script)) {
        PrintError(*failure);
        return ExitCannotOpen;
    }
    const ScriptFile& file = std::get<ScriptFile>(script);
    EditorWindow window(fileName, file.Form);
    if (const QString problem = window.Load(file.Lines); !problem.isEmpty()) {
        PrintError(QStringLiteral("%1:%2").arg(fileName, problem));
        return ExitCannotOpen;
    }
    window.show();
    return app.exec();
}
