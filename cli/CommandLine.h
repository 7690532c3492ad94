#pragma once
// What every program of the project answers on its command line: --help
// (usage, what it does, exit codes) and --version on stdout with status 0,
// and the usage on stderr with status 2 for an option it does not know.

#include <optional>
#include <string_view>

inline constexpr int ExitUsage = 2;

struct ProgramHelp {
    std::string_view Name;  // "quirn-lint"
    std::string_view Usage;  // the synopsis after the name: "BOOKDIR"
    std::string_view Details;  // what it does, its options and exit codes
};

// The project's version, "MAJOR.MINOR.PATCH".
[[nodiscard]] std::string_view QuirnVersion();

// The exit status when the arguments ask for --help or --version (printed
// already), else nothing. Only arguments before a "--" count.
[[nodiscard]] std::optional<int> AnswerStandardOptions(const ProgramHelp& help, int argc, const char* const* argv);

// Prints "NAME: problem" and the usage line to stderr; returns ExitUsage.
int UsageError(const ProgramHelp& help, std::string_view problem);

// For a program that takes no options and one file: the exit status when the
// arguments are anything else (--help and --version answered, a bad option or
// a missing or extra file told as a usage error), else nothing. `what` names
// the file in the message ("SCRIPT").
[[nodiscard]] std::optional<int> AnswerOneFileArguments(
    const ProgramHelp& help, int argc, const char* const* argv, std::string_view what);
