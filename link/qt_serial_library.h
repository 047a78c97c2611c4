#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "link/serial_library.h"

class QSerialPort;

namespace vortak::native {
struct SendResult;
}

namespace vortak {

class DeviceClaim;

// How a program words a port's problem for its user: the line after the
// program's name, "COM1 (/dev/ttyS0): no such device". The window and each
// program have their own words; this layer has none.
using ProblemWords = std::function<std::string(const PortStatus&)>;

// The serial library on Qt SerialPort. The port is opened for writing only
// (on Windows for reading too, as its serial calls need), without blocking,
// without becoming the controlling terminal, and held exclusively: a second
// opening, also by another program and under another of the device's names,
// fails. Each failure the user should know the cause of is kept in the
// port's status, and written in the program's words as one line to the
// diagnostics.
class QtSerialLibrary final : public SerialLibrary {
public:
    // Gets each diagnostic line whole, without its line break.
    using DiagnosticLines = std::function<void(const std::string& line)>;

    // Each diagnostic line starts with the program's name.
    QtSerialLibrary(DiagnosticLines diagnostics, ProblemWords words,
                    std::string programName = "vortak");
    // Writes each line to the stream and flushes it.
    QtSerialLibrary(std::ostream& diagnostics, ProblemWords words,
                    std::string programName = "vortak");
    ~QtSerialLibrary() override;

    // Only a terminal device opens. A failed opening leaves no port open
    // and says why.
    std::int16_t OPENCOM(std::string_view description) override;
    void CLOSECOM() override;
    // Applies to the open port; with none open it does nothing.
    void TIMEOUTS(std::int16_t milliseconds) override;
    void TIMEINIT() override;
    // With no port open, or where the line cannot be switched (a
    // pseudo-terminal), these do nothing and say nothing.
    void DTR(std::int16_t on) override;
    void RTS(std::int16_t on) override;
    // Sends as SerialLibrary promises; a stalled line is said once, until a
    // byte goes out again. When the port has gone (the board unplugged), the
    // port is closed and that is said once; later bytes go nowhere, silently.
    ByteOutcome SENDBYTE(std::int16_t byte) override;
    // The frame goes to the driver in one write, on Windows with its end
    // kept in the board's hand-off file as a byte's is.
    std::optional<ByteOutcome> SENDFRAME(const std::array<std::uint8_t, 4>& frame) override;
    // Returns no sooner than the time given, on every platform; after
    // TIMEINIT, on an idle Linux machine, some 0.05 ms after it, on Windows
    // within about a millisecond after it.
    void DELAY(double milliseconds) override;

    PortStatus checkPort() override;

    // The record of the last frame lives beside the port's lock, per device;
    // an earlier program's record is read at the opening, said, and paid by
    // the next frame sent.
    FrameDebt frameDebt() override;
    void recordFrame(const FrameDebt& debt) override;
    bool takesBytesNow() override;

private:
    int claimedDebtBytes() const;
    ByteOutcome outcomeOf(const native::SendResult& sent);
    void say(const std::string& note);
    void fail(PortStatus::State state, PortProblem problem);
    void loseThePort(std::string reason);

    DiagnosticLines diagnostics;
    ProblemWords words;
    std::string programName;
    std::unique_ptr<QSerialPort> port;  // null when no port is open
    std::unique_ptr<DeviceClaim> claim; // held while the port is open
    PortStatus status;
    std::chrono::milliseconds writeTimeout{300};
};

} // namespace vortak
