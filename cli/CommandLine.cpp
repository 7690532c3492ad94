/*
 * Gives every program the same command-line answers. AnswerStandardOptions prints help or the
 * version to stdout. UsageError reports a problem on stderr with status 2. AnswerOneFileArguments
 * chains both with an OptionParser holding no options, so any dashed argument other than "-" is
 * refused and exactly one nonempty file must remain.
 */
#include "cli/CommandLine.h"

#include "cli/OptionParser.h"

#include <iostream>
#include <string>

namespace {

void PrintUsageLine(std::ostream& out, const ProgramHelp& help)
{
    out << "Usage: " << help.Name << " " << help.Usage << "\n";
}

}  // namespace

std::string_view QuirnVersion()
{
    // QUIRN_VERSION must be defined as a string when this file is compiled.
    return QUIRN_VERSION;
}

std::optional<int> AnswerStandardOptions(const ProgramHelp& help, int argc, const char* const* argv)
{
    // argv[0] is the program name and is skipped.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        // The first of the two options wins: "--version --help" prints only the version.
        if (arg == "--help" || arg == "-h") {
            PrintUsageLine(std::cout, help);
            std::cout << "\n" << help.Details;
            std::cout << "\n  --help     print this help and exit\n"
                         "  --version  print the version and exit\n";
            std::cout.flush();
            return 0;
        }
        if (arg == "--version") {
            std::cout << help.Name << " (Quirn) " << QuirnVersion() << "\n";
            std::cout.flush();
            return 0;
        }
    }
    return std::nullopt;
}

int UsageError(const ProgramHelp& help, std::string_view problem)
{
    std::cerr << help.Name << ": " << problem << "\n";
    PrintUsageLine(std::cerr, help);
    std::cerr << "Try '" << help.Name << " --help' for more.\n";
    return ExitUsage;
}

std::optional<int> AnswerOneFileArguments(
    const ProgramHelp& help, int argc, const char* const* argv, std::string_view what)
{
    // The standard options are answered first, so "--help" works even beside extra files or
    // unknown options.
    if (const auto status = AnswerStandardOptions(help, argc, argv))
        return status;
    const OptionParser::Result read = OptionParser().Parse(argc, argv);
    if (!read.Problem.empty())
        return UsageError(help, read.Problem);
    // An empty argument counts as no file. With "prog a b" there are two files, and the message is
    // "name one SCRIPT".
    if (read.Files.size() != 1 || read.Files.front().empty())
        return UsageError(help, "name one " + std::string(what));
    return std::nullopt;
}
