#pragma once
// A reader started from a portable book's runtime (QUIRN_RUNTIME names its
// folder) takes Qt's plug-ins and the book fonts from there, not from the host.

#include <QString>

// The runtime folder, or empty; the variable is removed so that programs the
// reader starts (an opener of links) do not see it. Sets Qt's plug-in folder,
// so call it before the application object is made.
QString TakeCarriedRuntime();

// Adds the fonts of RUNTIME/fonts to the application's fonts.
void AddCarriedFonts(const QString& runtime);
