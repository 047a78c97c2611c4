#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/outbox.h"
#include "link/port_selection.h"
#include "link/serial_library.h"
#include "plan/programming_word.h"

namespace vortak {

// What the window shows of the port: its state, and whether the board is
// behind the window's latest frame.
struct PortReport {
    PortStatus status;
    bool boardBehind = false; // a wanted frame has not gone out whole yet
    bool settling = false;    // the line is kept silent after the rest of a cut frame
    // While no port is open or it is lost: what holds a CH34x adapter that is
    // plugged in with no serial port; empty when none is held.
    std::string heldAdapters;
};

// The window's port work as plain calls: the openings of the port options and
// of start-up, and the frames of the outbox. Every call may wait on the wire
// (an opening for as long as the system takes, a byte up to its time-out),
// so only the thread that owns the port makes them. The only place that
// calls the serial library, the outbox and the port selection for the window.
class PortSession {
public:
    PortSession(SerialLibrary& port, UserMessages& messages) : port(port), messages(messages) {}

    // Opens COM1, else COM2; com2Selected runs when start-up falls back to
    // COM2, before COM2 opens.
    void startUp(std::string_view firstPort, const std::function<void()>& com2Selected);
    // Reopens the port of a clicked option; nothing wanted earlier goes there.
    void open(PortOption option, std::string_view comxText);
    void wantApply(const ProgrammingWord& word) { outbox.wantApply(word); }
    void wantStore(const ProgrammingWord& word) { outbox.wantStore(word); }

    // Moves the wanted frames on as far as the line lets them now; returns
    // when to come back, or nothing once every wanted frame went out whole.
    std::optional<Outbox::Clock::time_point> proceed() { return outbox.proceed(); }
    PortReport report();
    // Closes the port: the thread that owns it ends.
    void letGo() { port.CLOSECOM(); }

private:
    SerialLibrary& port;
    UserMessages& messages;
    Outbox outbox{port};
};

} // namespace vortak
