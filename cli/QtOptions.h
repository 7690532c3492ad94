#pragma once
// Qt's own command-line options, which the application object takes out of
// the arguments as it starts. A program that judges its arguments before Qt
// starts (the reader does: starting Qt opens the display) passes them over.

#include <optional>
#include <string_view>

// How many of the following arguments Qt's option `arg` takes as its value:
// 0 for a flag ("-reverse") or a value joined with "=" ("-style=fusion"), 1
// for an option whose value follows ("-platform offscreen"); nothing when
// `arg` is none of Qt's options. Qt reads "--name" as "-name".
[[nodiscard]] std::optional<int> QtOptionArguments(std::string_view arg);
