#include "cli/deferred_signals.h"

#include <windows.h>

namespace vortak::cli {

namespace {

// What asked the command to stop: the first of them counts.
enum Stop : LONG { NoStop = 0, ControlC, ControlBreak, ConsoleClosed };

volatile LONG noted = NoStop;
HANDLE stopNoted = nullptr; // set once a stop is noted, which ends a dwell at once

Stop stopFor(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        return ControlC;
    case CTRL_BREAK_EVENT:
        return ControlBreak;
    default: // the console closed, the user signing off, the system shutting down
        return ConsoleClosed;
    }
}

// Windows runs this on a thread of its own, so the frame's calls on the
// program's thread go on. A closed console ends the program as soon as
// this returns, so for that it never returns: the program ends by itself
// once the frame is whole, within the seconds Windows waits for it.
BOOL WINAPI note(DWORD event)
{
    const Stop stop = stopFor(event);
    ::InterlockedCompareExchange(&noted, stop, NoStop);
    ::SetEvent(stopNoted);
    if (stop == ConsoleClosed)
        ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

DeferredSignals::DeferredSignals()
{
    if (!stopNoted)
        stopNoted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(note, TRUE);
}

// The event stays: a handler still running may yet set it.
DeferredSignals::~DeferredSignals() { ::SetConsoleCtrlHandler(note, FALSE); }

int DeferredSignals::pending() const { return static_cast<int>(noted); }

const char* DeferredSignals::pendingName() const
{
    switch (noted) {
    case ControlC:
        return "Ctrl+C";
    case ControlBreak:
        return "Ctrl+Break";
    case ConsoleClosed:
        return "closing the console";
    default:
        return "nothing";
    }
}

// As a Unix shell counts them: Ctrl+C and Ctrl+Break as SIGINT, a console
// closed as SIGHUP.
int DeferredSignals::exitStatus() const { return noted == ConsoleClosed ? 129 : 130; }

void DeferredSignals::sleepFor(int milliseconds) const
{
    if (noted == NoStop)
        ::WaitForSingleObject(stopNoted, static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0));
}

// The handler runs on a thread of its own, so the frame's calls go on.
FrameOnTheWire::FrameOnTheWire() = default;

FrameOnTheWire::~FrameOnTheWire() = default;

} // namespace vortak::cli
