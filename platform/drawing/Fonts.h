#pragma once

// Fonts as the pages name them: a design font becomes a Qt font whose face is
// the installed look-alike of the face a book names.

#include "platform/drawing/Forward.h"

#include <QFont>

// The Qt font that draws `font`: its size in points turned into pixels at 96
// dots per inch, its styles, and for the CJK character sets a face that has
// their letters after the named one.
[[nodiscard]] QFont ToQFont(const TFont& font);
