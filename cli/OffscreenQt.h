#pragma once
// The start every developer program shares: they draw (plans are widgets) but
// never show a window, so no display is needed.

#include <string_view>

// Chooses Qt's offscreen platform unless the user chose one, and keeps Qt's
// own notes (such as the offscreen platform's remarks on the runtime folder)
// out of the program's output: only Qt's errors are printed, to stderr, as
// "NAME: message". Call before the application object is made.
void PrepareOffscreenQt(std::string_view programName);
