#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "link/serial_library.h"

class QSerialPort;

namespace vortak {

// The serial library on Qt SerialPort. The port is opened for writing only,
// without blocking, without becoming the controlling terminal, and held
// exclusively: a second opening, also by another program, fails. Failures
// that the user should know the cause of are written as one line each to
// the diagnostics stream.
class QtSerialLibrary final : public SerialLibrary {
public:
    explicit QtSerialLibrary(std::ostream& diagnostics);
    ~QtSerialLibrary() override;

    // Only a terminal device opens. A failed opening leaves no port open
    // and says why on the diagnostics stream.
    std::int16_t OPENCOM(std::string_view description) override;
    void CLOSECOM() override;
    // Applies to the open port; with none open it does nothing.
    void TIMEOUTS(std::int16_t milliseconds) override;
    void TIMEINIT() override;
    // With no port open, or where the line cannot be switched (a
    // pseudo-terminal), these do nothing and say nothing.
    void DTR(std::int16_t on) override;
    void RTS(std::int16_t on) override;
    // Returns once the byte has been transmitted, or after the time-out with
    // the byte discarded. When the port has gone (the board unplugged), the
    // port is closed and that is said once; later bytes go nowhere, silently.
    void SENDBYTE(std::int16_t byte) override;
    // Returns no sooner than the time given; after TIMEINIT, on an idle Linux
    // machine, some 0.05 ms after it.
    void DELAY(double milliseconds) override;

private:
    void report(const std::string& port, const std::string& problem);
    void switchLine(bool (QSerialPort::*setLine)(bool), std::int16_t on);

    std::ostream& diagnostics;
    std::unique_ptr<QSerialPort> port; // null when no port is open
    std::string portLabel;             // "COM1 (/dev/ttyS0)", for messages
    std::chrono::milliseconds writeTimeout{300};
};

} // namespace vortak
