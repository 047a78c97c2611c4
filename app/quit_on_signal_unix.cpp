#include "app/quit_on_signal.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vortak {

namespace {

int signalPipe[2] = {-1, -1};

// Only write() is safe in a signal handler: the event loop does the rest.
void passOn(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void onTerminationSignal(QObject* owner, std::function<void()> onSignal)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    // The notifier stops at once: a byte left unread would wake it again and
    // again, and later signals need no second handling.
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier, onSignal] {
        notifier->setEnabled(false);
        onSignal();
    });
    struct sigaction action {};
    action.sa_handler = passOn;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace vortak
