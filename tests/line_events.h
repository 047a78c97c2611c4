#pragma once

#include <chrono>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "link/serial_library.h"

namespace vortak {

// Passes everything on; before one byte, stops the line's output (as a far
// end sending XOFF does) or stops the program for longer than the board's
// frame time-out.
class LineEvents final : public SerialLibrary {
public:
    enum Event { StallLine, StopProgram };

    LineEvents(SerialLibrary& inner, const std::string& device, Event event, int beforeByte)
        : inner(inner), line(open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK)), event(event),
          beforeByte(beforeByte)
    {
    }
    ~LineEvents() override
    {
        endStall();
        close(line);
    }

    void endStall() { tcflow(line, TCOON); }
    int bytesSent() const { return bytes; }

    std::int16_t OPENCOM(std::string_view description) override
    {
        return inner.OPENCOM(description);
    }
    void CLOSECOM() override { inner.CLOSECOM(); }
    void TIMEOUTS(std::int16_t ms) override { inner.TIMEOUTS(ms); }
    void TIMEINIT() override { inner.TIMEINIT(); }
    void DTR(std::int16_t on) override { inner.DTR(on); }
    void RTS(std::int16_t on) override { inner.RTS(on); }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        if (++bytes == beforeByte) {
            if (event == StallLine)
                tcflow(line, TCOOFF);
            else
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(700)); // past the board's 500 ms
        }
        return inner.SENDBYTE(byte);
    }
    void DELAY(double ms) override { inner.DELAY(ms); }
    PortStatus checkPort() override { return inner.checkPort(); }
    FrameDebt frameDebt() override { return inner.frameDebt(); }
    void recordFrame(const FrameDebt& debt) override { inner.recordFrame(debt); }
    bool takesBytesNow() override { return inner.takesBytesNow(); }

private:
    SerialLibrary& inner;
    int line;
    Event event;
    int beforeByte;
    int bytes = 0;
};

} // namespace vortak
