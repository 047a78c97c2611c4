#pragma once

#ifndef _WIN32
#include <csignal>
#endif

// SIGINT, SIGTERM, SIGHUP and SIGPIPE (the reader of standard output gone)
// while vortak-cli talks to the board (on Windows: Ctrl+C, Ctrl+Break and
// the console closed): a signal never cuts
// a frame. It is noted, the frame on the wire goes out whole, and the
// command then ends with exitStatus(), releasing the port and its lock on
// the way out.
namespace vortak::cli {

class DeferredSignals {
public:
    DeferredSignals();  // notes the signals from now on
    ~DeferredSignals(); // back to their defaults
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;

    // The first signal noted, 0 when none came.
    int pending() const;
    // It, as the user knows it: "SIGINT", or on Windows "Ctrl+C".
    const char* pendingName() const;
    // 128 + the signal's number: 129, 130, 141 or 143; on Windows 130 for Ctrl+C
    // and Ctrl+Break, 129 for the console closed.
    int exitStatus() const;
    // Waits up to the time given, returning early when a signal comes.
    void sleepFor(int milliseconds) const;
};

// Holds the signals back while it lives, so that no system call of the
// frame is interrupted; they are noted once it ends.
class FrameOnTheWire {
public:
    FrameOnTheWire();
    ~FrameOnTheWire();
    FrameOnTheWire(const FrameOnTheWire&) = delete;
    FrameOnTheWire& operator=(const FrameOnTheWire&) = delete;

private:
#ifndef _WIN32
    sigset_t before;
#endif
};

} // namespace vortak::cli
