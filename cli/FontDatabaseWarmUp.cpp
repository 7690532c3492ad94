/*
 * Fills Qt's font database by listing the font families on its own thread.
 */
#include "cli/FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

FontDatabaseWarmUp::FontDatabaseWarmUp() : FFilling([] { QFontDatabase::families(); })
{
}
