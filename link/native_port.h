#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QSerialPort;

// The few things Qt SerialPort leaves to the platform: opening, waiting until
// a byte has left the port, switching the modem lines, checking that an open
// device is a terminal and is still there, and a finer timer.
namespace vortak::native {

// Opens the port for what the program does, sending: write-only where the
// platform allows it (Linux), else for reading too (Windows).
bool open(QSerialPort& port);

// Where the system writes how a byte's write ended, in memory that outlives
// the program (Windows: the board's hand-off file, hand_off_windows.h).
struct WriteEnd;

struct SendResult {
    enum { Sent, GivenUp, Queued, PortLost } outcome;
    std::string reason; // for PortLost: what the system said
};

// Sends one byte as SerialLibrary::SENDBYTE promises (serial_library.h),
// which is where the platforms' meaning of "sent" and the waits are stated.
// `taken` runs as soon as the driver has the byte, before it is transmitted.
// `end`, where given, is where the write's end is written as it happens.
SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout,
                    const std::function<void()>& taken = {}, WriteEnd* end = nullptr);

// Hands the frame's bytes to the driver in one write, as sendByte hands one
// byte: `taken` gets how many of them the driver has, each time it takes
// more. A driver with room for them (its queue is empty after every byte
// sent) takes them all at once, so a kill leaves it all of them or none.
SendResult sendFrame(QSerialPort& port, const std::array<std::uint8_t, 4>& frame,
                     std::chrono::milliseconds timeout, const std::function<void(int)>& taken,
                     WriteEnd* end = nullptr);

enum class ModemLine { DTR, RTS };

// Switches one modem line of the open port on or off. Where the port has no
// modem lines (a pseudo-terminal) nothing happens, and nothing is said.
void switchModemLine(QSerialPort& port, ModemLine line, bool on);

bool isTerminal(QSerialPort& port);

// True when the open port's line would take a byte without waiting (Linux:
// poll says it may be written; Windows cannot tell and says yes).
bool takesByteNow(QSerialPort& port);

// True when the device behind the open port has gone: an unplugged adapter,
// or the far end of a pseudo-terminal closed.
bool hasGone(QSerialPort& port);

// Makes short sleeps wake close to their deadline.
void prepareTimer();

} // namespace vortak::native
