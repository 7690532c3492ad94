#pragma once
// The one reading of a program's options: named options, with or without a
// value, and the files among them. --help and --version are answered before
// (AnswerStandardOptions); what the files must be is the program's to say.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether `arg` looks like an option ("-x", "--xy") rather than a file name;
// "-" alone is a file name.
[[nodiscard]] bool IsOption(std::string_view arg);

class OptionParser {
public:
    // Checks and keeps an option's value; returns why the value is refused,
    // or an empty text to accept it.
    using TakeValue = std::function<std::string(const std::string& value)>;

    // `name` ("--columns", "-o") takes the next argument as its value,
    // whatever it looks like.
    void AddValue(std::string name, TakeValue take);
    // `name` stands alone and calls `set`.
    void AddFlag(std::string name, std::function<void()> set);
    // Once a file has come, an argument that looks like an option but is
    // none of these is a file too ("-dashed.png").
    void DashedFilesAfterTheFirstFile() { FDashedFilesAfterFirst = true; }

    struct Result {
        std::vector<std::string> Files;  // in command-line order; none after a problem
        std::string Problem;  // the first one, for the usage error; empty when none
    };
    // Reads argv[1] to argv[argc - 1] in order, calling the options' actions,
    // and stops at the first problem: an unknown option, an option without
    // its value, or a value refused.
    [[nodiscard]] Result Parse(int argc, const char* const* argv) const;

private:
    struct Option {
        std::string Name;
        TakeValue Take;  // for an option with a value
        std::function<void()> Set;  // for a flag
    };
    std::vector<Option> FOptions;
    bool FDashedFilesAfterFirst = false;
};
