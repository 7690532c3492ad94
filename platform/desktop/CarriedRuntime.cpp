/*
 * Takes the runtime folder from the environment and clears the variable, then replaces Qt's
 * plug-in search list with its plugins folder; AddCarriedFonts registers each file in its fonts
 * folder.
 */
#include "platform/desktop/CarriedRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include <cstdlib>

QString TakeCarriedRuntime()
{
    const QString runtime = qEnvironmentVariable("QUIRN_RUNTIME");
    ::unsetenv("QUIRN_RUNTIME");
    if (!runtime.isEmpty())
        QCoreApplication::setLibraryPaths({runtime + QStringLiteral("/plugins")});
    return runtime;
}

void AddCarriedFonts(const QString& runtime)
{
    const QDir fonts(runtime + QStringLiteral("/fonts"));
    for (const QString& name : fonts.entryList(QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}
