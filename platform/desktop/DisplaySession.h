#pragma once
// The reader lays its window at the screen's origin and reads the screen
// behind the loading text; Wayland clients may do neither, so on a Wayland
// desktop the reader runs on X11 through XWayland.

#include <QProcessEnvironment>
#include <QStringList>

// Whether a program started with `arguments` in `environment` should ask Qt
// for its X11 platform: the session is a Wayland one, XWayland offers an X
// display, and the user chose no Qt platform (QT_QPA_PLATFORM, -platform).
[[nodiscard]] bool ShouldRunThroughXWayland(const QProcessEnvironment& environment, const QStringList& arguments);

// Call before the application object is made: chooses the X11 platform when
// ShouldRunThroughXWayland says so for this process.
void PreferXWayland(int argc, char** argv);
