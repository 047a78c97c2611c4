#include "cli/deferred_signals.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace vortak::cli {

namespace {

volatile std::sig_atomic_t noted = 0;

void note(int signal)
{
    if (noted == 0)
        noted = signal;
    std::signal(signal, note); // the C runtime resets the handler on each signal
}

} // namespace

// Ctrl-C reaches a console program as SIGINT.
DeferredSignals::DeferredSignals()
{
    std::signal(SIGINT, note);
    std::signal(SIGTERM, note);
}

DeferredSignals::~DeferredSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

int DeferredSignals::pending() const { return noted; }

void DeferredSignals::sleepFor(int milliseconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (noted == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The handler runs on a thread of its own, so the frame's calls go on.
FrameOnTheWire::FrameOnTheWire() = default;

FrameOnTheWire::~FrameOnTheWire() = default;

} // namespace vortak::cli
