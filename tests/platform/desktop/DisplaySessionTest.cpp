/*
 * Checks when the program decides to run through XWayland, using a table of cases. Each case
 * builds a process environment from name/value pairs, adds command-line arguments and compares
 * ShouldRunThroughXWayland with the expected answer. Across the cases, true comes only when an X
 * display is set and a Wayland session is named by WAYLAND_DISPLAY or XDG_SESSION_TYPE. It is
 * false when the user picked the platform through QT_QPA_PLATFORM or -platform.
 */
#include "platform/desktop/DisplaySession.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Label becomes the test's name through the name generator of the instantiation below.
struct SessionCase {
    const char* Label;
    std::vector<std::pair<const char*, const char*>> Variables;
    QStringList Arguments;
    bool ThroughXWayland;
};

class DisplaySessions : public ::testing::TestWithParam<SessionCase> { };

TEST_P(DisplaySessions, ChooseX11OnlyOnWaylandWithXWaylandAndNoChoiceOfTheUser)
{
    // A default-constructed QProcessEnvironment is empty, so the variables of the session running
    // the tests cannot leak into a case.
    QProcessEnvironment environment;
    for (const auto& [name, value] : GetParam().Variables)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    EXPECT_EQ(ShouldRunThroughXWayland(environment, GetParam().Arguments), GetParam().ThroughXWayland);
}

INSTANTIATE_TEST_SUITE_P(Sessions, DisplaySessions,
    ::testing::Values(SessionCase{"X11", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, {}, false},
        SessionCase{"Wayland", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, true},
        SessionCase{"WaylandBySessionType", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, {}, true},
        SessionCase{"WaylandWithoutXWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
        SessionCase{
            "PlatformChosen", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}, {"QT_QPA_PLATFORM", "wayland"}}, {}, false},
        SessionCase{
            "PlatformArgument", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"-platform", "wayland"}, false}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
