/*
 * Parse matches each argument exactly against the registered options, in order of registration. It
 * runs a flag's action or hands the next argument to a value's checker, and collects every other
 * argument as a file.
 */
#include "cli/OptionParser.h"

#include <algorithm>
#include <utility>

bool IsOption(std::string_view arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

void OptionParser::AddValue(std::string name, TakeValue take)
{
    FOptions.push_back({std::move(name), std::move(take), nullptr});
}

void OptionParser::AddFlag(std::string name, std::function<void()> set)
{
    FOptions.push_back({std::move(name), nullptr, std::move(set)});
}

OptionParser::Result OptionParser::Parse(int argc, const char* const* argv) const
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto option
            = std::find_if(FOptions.begin(), FOptions.end(), [&](const Option& o) { return o.Name == arg; });
        if (option == FOptions.end()) {
            // With DashedFilesAfterTheFirstFile on, "a.png -b.png" gives two files, while "-b.png
            // a.png" is an unknown option.
            if (IsOption(arg) && !(FDashedFilesAfterFirst && !files.empty()))
                return {{}, "unknown option " + arg};
            files.push_back(arg);
        } else if (option->Set) {
            // Actions run during parsing, so options before a later problem have already taken
            // effect.
            option->Set();
        } else if (i + 1 >= argc) {
            return {{}, arg + " needs a value"};
        } else if (std::string problem = option->Take(argv[++i]); !problem.empty()) {
            return {{}, std::move(problem)};
        }
    }
    return {std::move(files), {}};
}
