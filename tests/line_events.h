#pragma once

#include <chrono>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "tests/forwarding_library.h"

namespace vortak {

// Passes everything on; before one byte, stops the line's output (as a far
// end sending XOFF does) or stops the program for longer than the board's
// frame time-out.
class LineEvents final : public ForwardingLibrary {
public:
    enum Event { StallLine, StopProgram };

    LineEvents(SerialLibrary& inner, const std::string& device, Event event, int beforeByte)
        : ForwardingLibrary(inner), line(open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK)),
          event(event), beforeByte(beforeByte)
    {
    }
    ~LineEvents() override
    {
        endStall();
        close(line);
    }

    void endStall() { tcflow(line, TCOON); }
    int bytesSent() const { return bytes; }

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

private:
    int line;
    Event event;
    int beforeByte;
    int bytes = 0;
};

} // namespace vortak
