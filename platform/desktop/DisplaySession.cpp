/*
 * Decides from the environment and command line whether to force Qt's xcb platform, and sets
 * QT_QPA_PLATFORM before the application object exists when it should.
 */
#include "platform/desktop/DisplaySession.h"

#include <QtGlobal>

bool ShouldRunThroughXWayland(const QProcessEnvironment& environment, const QStringList& arguments)
{
    const bool wayland = environment.contains(QStringLiteral("WAYLAND_DISPLAY"))
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
    const bool xDisplay = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // A non-empty QT_QPA_PLATFORM or an exact -platform or --platform argument counts as the
    // user's own choice.
    const bool chosen = !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()
        || arguments.contains(QStringLiteral("-platform")) || arguments.contains(QStringLiteral("--platform"));
    return wayland && xDisplay && !chosen;
}

void PreferXWayland(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name in argv[0].
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (ShouldRunThroughXWayland(QProcessEnvironment::systemEnvironment(), arguments))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
