#pragma once

#include <cstdint>
#include <string_view>

namespace vortak {

// The serial-port functions the program uses, after the board's original
// library: one current port, no handles. Nothing here throws.
class SerialLibrary {
public:
    virtual ~SerialLibrary() = default;

    // Opens the port a description such as "COM2:9600,N,8,2" names, as the
    // current port. Returns 0 when the opening failed, which leaves no port
    // open; any other value means the port is open.
    virtual std::int16_t OPENCOM(std::string_view description) = 0;
    // Closes the current port; does nothing when none is open.
    virtual void CLOSECOM() = 0;
    // Sets how long SENDBYTE may wait for one byte to go out, in ms.
    virtual void TIMEOUTS(std::int16_t milliseconds) = 0;
    // Prepares the clock that DELAY uses; called once before any pause.
    virtual void TIMEINIT() = 0;
    // Switch the DTR and RTS lines on (1) or off (0); failure is silent.
    virtual void DTR(std::int16_t on) = 0;
    virtual void RTS(std::int16_t on) = 0;
    // Sends one byte (0 to 255) and returns once it has gone out on the line,
    // or once the time-out has passed, when the byte is given up. With no port
    // open it does nothing.
    virtual void SENDBYTE(std::int16_t byte) = 0;
    // Returns no sooner than the given number of milliseconds.
    virtual void DELAY(double milliseconds) = 0;
};

} // namespace vortak
