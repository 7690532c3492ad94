#include "cli/QtOptions.h"

#include <algorithm>
#include <iterator>

namespace {

struct QtOption {
    std::string_view Name;  // without its dash
    int Arguments;  // values that follow it
    bool Joins;  // also written "-name=value"
};

// The options of the application objects and of the X11 platform, which
// takes "-geometry", "-title" and "-icon" for its window options too.
constexpr QtOption QtOptions[] = {
    {"platform", 1, false},
    {"platformpluginpath", 1, false},
    {"platformtheme", 1, false},
    {"plugin", 1, false},
    {"qwindowgeometry", 1, false},
    {"qwindowtitle", 1, false},
    {"qwindowicon", 1, false},
    {"geometry", 1, false},
    {"title", 1, false},
    {"icon", 1, false},
    {"display", 1, false},
    {"name", 1, false},
    {"visual", 1, false},
    {"session", 1, false},
    {"style", 1, true},
    {"stylesheet", 1, true},
    {"qmljsdebugger", 1, true},
    {"reverse", 0, false},
    {"testability", 0, false},
    {"widgetcount", 0, false},
    {"nograb", 0, false},
    {"dograb", 0, false},
    {"qdevel", 0, false},
    {"qdebug", 0, false},
};

}  // namespace

std::optional<int> QtOptionArguments(std::string_view arg)
{
    if (arg.starts_with("--"))
        arg.remove_prefix(2);
    else if (arg.starts_with('-'))
        arg.remove_prefix(1);
    else
        return std::nullopt;
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const auto* found = std::find_if(
        std::begin(QtOptions), std::end(QtOptions), [name](const QtOption& option) { return option.Name == name; });
    if (found == std::end(QtOptions))
        return std::nullopt;
    if (equals == std::string_view::npos)
        return found->Arguments;
    return found->Joins ? std::optional<int>(0) : std::nullopt;
}
