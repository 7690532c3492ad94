// Qt's own options, as the reader passes them over before Qt starts.

#include "cli/QtOptions.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct OptionCase {
    const char* Arg;
    std::optional<int> Values;
};

class QtOptions : public ::testing::TestWithParam<OptionCase> { };

TEST_P(QtOptions, TakeTheirValuesAndNothingElseIsQts)
{
    EXPECT_EQ(QtOptionArguments(GetParam().Arg), GetParam().Values) << GetParam().Arg;
}

INSTANTIATE_TEST_SUITE_P(Arguments, QtOptions,
    ::testing::Values(OptionCase{"-platform", 1}, OptionCase{"--platform", 1},  // Qt reads "--" as "-"
        OptionCase{"-display", 1}, OptionCase{"-geometry", 1}, OptionCase{"-reverse", 0}, OptionCase{"--nograb", 0},
        OptionCase{"-style=fusion", 0}, OptionCase{"-style", 1}, OptionCase{"-stylesheet=a.qss", 0},
        OptionCase{"-platform=xcb", std::nullopt},  // only some options join their value
        OptionCase{"---platform", std::nullopt}, OptionCase{"-platforms", std::nullopt},
        OptionCase{"--bogus", std::nullopt}, OptionCase{"platform", std::nullopt}, OptionCase{"-", std::nullopt},
        OptionCase{"", std::nullopt}));

}  // namespace
