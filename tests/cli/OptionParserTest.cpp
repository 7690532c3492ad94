// The option reading every program shares: a table of command lines against
// a parser with one option of each kind.

#include "cli/OptionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line and what parsing must leave: the files kept, the first problem text, empty when
// none, and what the two callbacks recorded.
struct ParseCase {
    const char* Name;
    std::vector<const char*> Args;  // after the program's name
    // Whether DashedFilesAfterTheFirstFile is switched on for this case.
    bool DashedFilesAfterFirst;
    std::vector<std::string> Files;
    std::string Problem;
    std::string Size;  // what --size kept
    bool Quiet;  // whether --quiet was given
};

class OptionParsing : public ::testing::TestWithParam<ParseCase> { };

TEST_P(OptionParsing, KeepsOptionsAndFilesOrTellsTheFirstProblem)
{
    const ParseCase& c = GetParam();
    std::string size;
    bool quiet = false;
    OptionParser parser;
    // The callback answers a problem text, empty when the value is accepted; refusing "huge" shows
    // that a refusal becomes the result's Problem.
    parser.AddValue("--size", [&](const std::string& value) -> std::string {
        if (value == "huge")
            return "--size cannot be " + value;
        size = value;
        return {};
    });
    parser.AddFlag("-q", [&] { quiet = true; });
    if (c.DashedFilesAfterFirst)
        parser.DashedFilesAfterTheFirstFile();
    // Parse expects argv with the program's name first, so one is put in front.
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());

    const OptionParser::Result result = parser.Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(result.Files, c.Files);
    EXPECT_EQ(result.Problem, c.Problem);
    EXPECT_EQ(size, c.Size);
    EXPECT_EQ(quiet, c.Quiet);
}

// Once a problem is told, Files is empty even when a file came before it, as "a" in ValueMissing
// shows. Later options are not run: -q after the refused --size leaves Quiet false. In
// DashedFileAfterAFile, -b.png after "a" is a file, while -q after it is still the flag.
INSTANTIATE_TEST_SUITE_P(CommandLines, OptionParsing,
    ::testing::Values(ParseCase{"Nothing", {}, false, {}, "", "", false},
        ParseCase{"OptionsBetweenFiles", {"a", "--size", "4x3", "b", "-q"}, false, {"a", "b"}, "", "4x3", true},
        ParseCase{"ValueThatLooksLikeAnOption", {"--size", "-q"}, false, {}, "", "-q", false},
        ParseCase{"ValueMissing", {"a", "--size"}, false, {}, "--size needs a value", "", false},
        ParseCase{"ValueRefused", {"--size", "huge", "-q"}, false, {}, "--size cannot be huge", "", false},
        ParseCase{"UnknownOptionStops", {"a", "--wobble", "-q"}, false, {}, "unknown option --wobble", "", false},
        ParseCase{"DashAloneIsAFile", {"-", "-q"}, false, {"-"}, "", "", true},
        ParseCase{"DoubleDashIsNoneOfOurs", {"--", "a"}, false, {}, "unknown option --", "", false},
        ParseCase{"DashedFileAfterAFile", {"a", "-b.png", "-q"}, true, {"a", "-b.png"}, "", "", true},
        ParseCase{"DashedFirstIsStillAnOption", {"-b.png", "a"}, true, {}, "unknown option -b.png", "", false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
