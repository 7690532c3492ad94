#include "platform/desktop/TerminationSignal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

extern "C" void NoteTerminationSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

QPointer<QWidget>& WindowToClose()
{
    static QPointer<QWidget> window;
    return window;
}

bool InstallHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0)
        return false;
    struct sigaction action { };
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // Lives as long as the application, which owns it: the handlers stay installed.
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) { }
        if (QWidget* window = WindowToClose())
            window->close();
    });
    return true;
}

}  // namespace

void CloseOnTerminationSignal(QWidget& window)
{
    static const bool installed = InstallHandlers();
    (void)installed;
    WindowToClose() = &window;
}
