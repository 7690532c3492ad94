#pragma once
// The start and end every drawing developer program shares: they draw (plans
// are widgets) but never show a window, so no display is needed.

#include <string_view>

// Chooses Qt's offscreen platform unless the user chose one, and keeps Qt's
// own notes (such as the offscreen platform's remarks on the runtime folder)
// out of the program's output: only Qt's errors are printed, to stderr, as
// "NAME: message". Call before the application object is made.
void PrepareOffscreenQt(std::string_view programName);

// The end of a program whose work is saved: ends the process with `status`
// at once, as the system takes back all it holds faster than a plan of
// thousands of objects and Qt's caches of every glyph are destroyed one by
// one. Under the leak checker it answers `status` for main to return, so
// that the checker still sees everything freed.
int EndProgram(int status);
