#include "cli/deferred_signals.h"

#include <algorithm>
#include <chrono>
#include <sys/select.h>

namespace vortak::cli {

namespace {

volatile std::sig_atomic_t noted = 0;

void note(int signal)
{
    if (noted == 0)
        noted = signal;
}

// SIGPIPE too: a reader that goes (as "| head -n 1" does) would otherwise
// end the program at its next line of output, the port's lock left behind.
constexpr int deferred[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void handleWith(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART; // a drain or a write in progress goes on
    sigemptyset(&action.sa_mask);
    for (const int signal : deferred)
        sigaction(signal, &action, nullptr);
}

sigset_t deferredSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : deferred)
        sigaddset(&set, signal);
    return set;
}

timespec timespecOf(std::chrono::nanoseconds time)
{
    time = std::max(time, std::chrono::nanoseconds(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((time - seconds).count())};
}

} // namespace

DeferredSignals::DeferredSignals() { handleWith(note); }

DeferredSignals::~DeferredSignals() { handleWith(SIG_DFL); }

int DeferredSignals::pending() const { return noted; }

const char* DeferredSignals::pendingName() const
{
    switch (noted) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "a signal";
    }
}

int DeferredSignals::exitStatus() const { return 128 + noted; }

// The signals stay held back except inside pselect, which lets them in and
// waits in one step: one that comes just before the wait still ends it.
void DeferredSignals::sleepFor(int milliseconds) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    const FrameOnTheWire heldBack;
    sigset_t open;
    sigprocmask(SIG_SETMASK, nullptr, &open);
    for (const int signal : deferred)
        sigdelset(&open, signal);
    while (noted == 0 && Clock::now() < deadline) {
        const timespec left = timespecOf(deadline - Clock::now());
        pselect(0, nullptr, nullptr, nullptr, &left, &open);
    }
}

FrameOnTheWire::FrameOnTheWire()
{
    const sigset_t set = deferredSet();
    sigprocmask(SIG_BLOCK, &set, &before);
}

FrameOnTheWire::~FrameOnTheWire() { sigprocmask(SIG_SETMASK, &before, nullptr); }

} // namespace vortak::cli
