#pragma once
// The application's general handler: every entry point from Qt (event
// override, slot, timer) runs its body through RunGuarded, so an exception
// never unwinds through Qt's frames. Its message is shown in a message box and
// the program carries on.

#include <functional>

class QWidget;

void RunGuarded(QWidget* owner, const std::function<void()>& body);
