// quirn-lint: checks a book folder as the reader would open it.
//
//   quirn-lint BOOKDIR
//
// One line per finding on stdout, "FILE:LINE: error|warning: message". The
// checks are the lint library's; quirn-pack runs the same ones.

#include "cli/CommandLine.h"
#include "cli/OffscreenQt.h"
#include "lint/BookLint.h"

#include <QApplication>

#include <iostream>

namespace {

constexpr int ExitFoundError = 1;

const ProgramHelp Help{"quirn-lint", "BOOKDIR",
    "Checks the book folder BOOKDIR (index.seb and the page scripts it names) as\n"
    "the reader would open it, and prints one line per finding:\n"
    "\n"
    "  FILE:LINE: error|warning: message\n"
    "\n"
    "Errors are what the reader cannot do: a faulty index, a missing script, a\n"
    "script the reader stops on, a link to no spread. Warnings are what it does\n"
    "differently from what was probably meant: a value it cannot read, picture\n"
    "data that does not decode, a library picture that does not exist, text its\n"
    "font's code page lacks, an object outside the page, a corner that cannot be\n"
    "dragged, an address that lights up but does not open.\n"
    "\n"
    "Exit status: 0 no error (warnings may have been printed); 1 at least one\n"
    "error; 2 bad usage.\n"};

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerOneFileArguments(Help, argc, argv, "BOOKDIR"))
        return *status;
    // The pages are read by a plan component that is never shown.
    PrepareOffscreenQt(Help.Name);
    QApplication app(argc, argv);

    const Findings findings = LintBook(argv[1]);
    for (const Finding& finding : findings)
        std::cout << FormatFinding(finding) << "\n";
    std::cout.flush();
    return HasError(findings) ? ExitFoundError : 0;
}
