// quirn-pack: builds a book program from a folder of plan scripts.
//
//   quirn-pack [--thin] [--reader PATH] [--music FILE.mp3] -o OUT BOOKDIR
//
// This file reads the command line and finds the program the book is
// appended to (the portable front, or the reader for a thin book); the book is checked
// by the lint library (as quirn-lint checks it) and packed by the book
// library. OUT appears only complete.

#include "book/BookContents.h"
#include "book/BookPacker.h"
#include "cli/CommandLine.h"
#include "cli/OffscreenQt.h"
#include "cli/OptionParser.h"
#include "lint/BookLint.h"
#include "plan/Utf8Scripts.h"

#include <QApplication>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int ExitBadInput = 2;

const ProgramHelp Help{"quirn-pack", "[--thin] [--reader PATH] [--music FILE.mp3] -o OUT BOOKDIR",
    "Builds the book program OUT: the reader with the book appended. By default\n"
    "the book is portable: it carries the reader's runtime and opens on any\n"
    "x86-64 Linux desktop without Quirn installed (about 25 MB more).\n"
    "\n"
    "  BOOKDIR/index.seb  the book index. Its last line begins with \"Template=\"\n"
    "                     (required); every other line is a page line: the\n"
    "                     page's NAME followed by 4 more characters, so\n"
    "                     \"cover.seb\" names the page \"cover\", whose script\n"
    "                     is BOOKDIR/cover.seb.\n"
    "  BOOKDIR/extra/     files stored uncompressed under their own names.\n"
    "  --thin             a small book, for readers who have Quirn installed:\n"
    "                     it opens with `quirn BOOK` or when run where the\n"
    "                     reader's libraries are installed.\n"
    "  --reader PATH      the program the book is appended to, as it is (a reader\n"
    "                     makes a thin book). Default: the portable front\n"
    "                     \"quirn-portable\" beside quirn-pack, in\n"
    "                     ../lib/quirn/ or ../portable/ relative to its folder;\n"
    "                     with --thin the reader \"quirn\" beside quirn-pack or\n"
    "                     in ../shell/.\n"
    "  --music FILE.mp3   background music, stored as bkmp3.ebp.\n"
    "  -o OUT             the book program to write; it is made executable.\n"
    "\n"
    "Stored names hold at most 29 bytes (NAME.ebp: NAME at most 25) and no path\n"
    "separator. An index or script saved in UTF-8 is stored in the code pages\n"
    "the reader reads: names in Windows-1252, each caption in its font's.\n"
    "Before packing, the book is checked as quirn-lint checks it: warnings are\n"
    "printed and packing goes on, an error refuses the book.\n"
    "\n"
    "Exit status: 0 packed; 2 bad usage or a book that cannot be packed (one\n"
    "message per problem, and no OUT is left behind).\n"};

// A command line that cannot be followed.
class BadCommandLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool Thin = false;
    fs::path Reader;
    fs::path Music;
    fs::path Out;
    fs::path BookDir;
};

Options ParseCommandLine(int argc, char** argv)
{
    Options options;
    const auto keep = [](fs::path& option) {
        return [&option](const std::string& value) {
            option = value;
            return std::string();
        };
    };
    OptionParser parser;
    parser.AddFlag("--thin", [&options] { options.Thin = true; });
    parser.AddValue("--reader", keep(options.Reader));
    parser.AddValue("--music", keep(options.Music));
    parser.AddValue("-o", keep(options.Out));
    const auto [positional, problem] = parser.Parse(argc, argv);
    if (!problem.empty())
        throw BadCommandLine(problem);
    if (options.Out.empty())
        throw BadCommandLine("no output named (-o OUT)");
    if (positional.size() != 1)
        throw BadCommandLine("name exactly one BOOKDIR");
    options.BookDir = positional.front();
    return options;
}

// A spread's script as the book stores it: one typed in UTF-8 with its
// captions and link names in the code pages the reader reads them in. The
// checks have refused a letter a code page lacks already.
std::string StoredScript(const fs::path& script, std::string bytes)
{
    const ConvertedScript converted = ScriptFromUtf8(QByteArray::fromStdString(bytes));
    if (!converted.Faults.empty()) {
        const ScriptTextFault& fault = converted.Faults.front();
        throw EBadPackInput(script.string() + ":" + std::to_string(fault.Line) + ": " + fault.Message.toStdString());
    }
    return converted.Bytes.toStdString();
}

fs::path FindReader(const Options& options)
{
    if (!options.Reader.empty()) {
        if (!IsRegularFile(options.Reader))
            throw EBadPackInput("the reader " + options.Reader.string() + " is not a file");
        return options.Reader;
    }
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw EBadPackInput("cannot find quirn-pack's own folder; name the reader with --reader");
    const fs::path folder = self.parent_path();
    // Installed, the portable front sits in lib/quirn/; in the build tree, in portable/.
    const std::vector<fs::path> candidates = options.Thin
        ? std::vector<fs::path>{folder / "quirn", folder / ".." / "shell" / "quirn"}
        : std::vector<fs::path>{folder / "quirn-portable", folder / ".." / "lib" / "quirn" / "quirn-portable",
            folder / ".." / "portable" / "quirn-portable"};
    for (const fs::path& candidate : candidates) {
        if (IsRegularFile(candidate))
            return candidate.lexically_normal();
    }
    const std::string name = options.Thin ? "quirn" : "quirn-portable";
    throw EBadPackInput("no " + name + " found beside quirn-pack (" + folder.string() + "); name it with --reader"
        + (options.Thin ? "" : " or pack a thin book with --thin"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerStandardOptions(Help, argc, argv))
        return *status;
    Options options;
    try {
        options = ParseCommandLine(argc, argv);
    } catch (const BadCommandLine& e) {
        return UsageError(Help, e.what());
    }
    // The pages are read by a plan component that is never shown.
    PrepareOffscreenQt(Help.Name);
    QApplication app(argc, argv);
    try {
        const fs::path reader = FindReader(options);
        const Findings findings = LintBook(options.BookDir);
        for (const Finding& finding : findings)
            std::cerr << FormatFinding(finding) << "\n";
        if (HasError(findings))
            return ExitBadInput;
        PackBook({reader, options.Music, options.Out, options.BookDir, StoredScript});
    } catch (const std::exception& e) {
        std::cerr << "quirn-pack: " << e.what() << "\n";
        return ExitBadInput;
    }
    return 0;
}
