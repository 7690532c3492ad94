#pragma once
// Closing a window when the system asks the program to end (SIGTERM, SIGINT,
// SIGHUP), so that it shuts down as if closed by the user. The signal handler
// only writes a byte; the window is closed on the user-interface thread.

class QWidget;

// Installs the handlers once; later calls change the window to close.
void CloseOnTerminationSignal(QWidget& window);
