/*
 * Catches only std::exception, showing its what() text, read as UTF-8, over `owner`; other thrown
 * types pass through.
 */
#include "shell/GeneralHandler.h"

#include "platform/desktop/Dialogs.h"

#include <QString>

#include <exception>

void RunGuarded(QWidget* owner, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        ShowMessageBox(QString::fromUtf8(e.what()), owner);
    }
}
