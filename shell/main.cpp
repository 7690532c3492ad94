#include "platform/DisplaySession.h"
#include "shell/Unit1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    PreferXWayland(argc, argv);
    QApplication app(argc, argv);
    TFrm_Main window;
    // No book to show: its message was shown, nothing opens.
    if (window.StartupResult() == TStartupResult::FormatError || window.StartupResult() == TStartupResult::NotOpened)
        return 1;
    window.show();
    return app.exec();
}
