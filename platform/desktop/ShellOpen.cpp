#include "platform/desktop/ShellOpen.h"

#include <QProcess>

namespace {

// The freedesktop.org opener: it asks the desktop which program handles the
// address. Found on PATH.
const QString Opener = QStringLiteral("xdg-open");

}  // namespace

bool ShellOpen(const QString& Address)
{
    // An option-like argument would be read by the opener as one of its own.
    if (Address.isEmpty() || Address.startsWith(u'-'))
        return false;
    return QProcess::startDetached(Opener, {Address});
}
