#include "shell/Unit1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFrm_Main window;
    // The program file carries no book: the format error was shown, nothing opens.
    if (window.StartupResult() == TStartupResult::FormatError)
        return 1;
    window.show();
    return app.exec();
}
