#pragma once

#ifndef _WIN32
#include <csignal>
#endif

// SIGINT, SIGTERM and SIGHUP while vortak-cli talks to the board: a signal
// never cuts a frame. It is noted, the frame on the wire goes out whole, and
// the command then ends with 128 + the signal's number, releasing the port
// and its lock on the way out.
namespace vortak::cli {

class DeferredSignals {
public:
    DeferredSignals();  // notes the three signals from now on
    ~DeferredSignals(); // back to their defaults
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;

    // The first signal noted, 0 when none came.
    int pending() const;
    // 129, 130 or 143 for the signal noted.
    int exitStatus() const { return 128 + pending(); }
    // Waits up to the time given, returning early when a signal comes.
    void sleepFor(int milliseconds) const;
};

// Holds the three signals back while it lives, so that no system call of the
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
