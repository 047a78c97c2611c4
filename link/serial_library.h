#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/port_fault.h"

namespace vortak {

// What became of one byte handed to SENDBYTE (what "sent" means on each
// platform is said at SerialLibrary::SENDBYTE).
enum class ByteOutcome {
    Sent,     // it counts as sent
    NoPort,   // no port is open; nothing was sent
    GivenUp,  // the driver did not take it within the time-out; it never goes out
    Queued,   // the driver took it, but it did not leave within the time-out; it goes
              // out once the line moves again
    PortLost, // the device went away; the port is now closed
};

// How far the last frame begun on a port went out. A frame cut short leaves
// the board waiting for its remaining bytes (a board that reads the next
// three bytes after a command, whatever they are) or holding a fragment
// that later bytes could complete (a board that drops an unfinished frame
// only after its time-out). Either way, before anything else goes out, the
// board is owed the rest of the frame and then a silence longer than its
// time-out.
struct FrameDebt {
    std::array<std::uint8_t, 4> frame{}; // command byte, then Byte1 to Byte3
    int sent = 0;                        // bytes of it that went out, 0 to 4
    bool settled = true;                 // no silence is owed
    // Byte `sent` was being handed to the driver when the record was last
    // written: the board may have it or not (a program killed between the
    // driver's taking it and the record's saying so).
    bool handing = false;
    // With handing: the whole frame was being handed over in one write, so
    // the board has all of it or none.
    bool whole = false;

    // The frame went out in part, or may have: the board waits for the rest.
    bool owesBytes() const { return handing || (sent > 0 && sent < 4); }
    // Nothing is owed: no bytes, no silence.
    bool clear() const { return !owesBytes() && (settled || sent == 0); }

    friend bool operator==(const FrameDebt&, const FrameDebt&) = default;
};

// What the window tells the user about the port.
struct PortStatus {
    enum class State {
        None,    // no port is open
        Open,    // the port is open and the last byte went out
        Stalled, // the port is open, but the last byte could not go out in time
        Lost,    // the port went away while open; nothing is sent until one opens again
    };
    State state = State::None;
    std::string port;      // the port as the user knows it: "COM1", or the name typed for COMx
    std::string device;    // the device it leads to, e.g. "/dev/ttyUSB0"; may be empty
    PortProblem problem{}; // why the last opening failed, the port was lost or the line stalled
    int owedBytes = 0;     // bytes of a cut frame the board still waits for
    // A record found at the opening could not be believed, and the silence
    // it calls for is still to come: the board may hold part of another
    // program's frame.
    bool strangersFrame = false;
    // The record found at the opening said an earlier run's frame was in
    // doubt (FrameDebt::handing): what it was, for as long as the port is
    // open; what was done about it is debtFoundNote's.
    std::optional<FrameDebt> doubtFound{};
};

// True when the port's name says all there is: it is the device's own path,
// or the device is not known.
inline bool namesItsDevice(const PortStatus& status)
{
    return status.device.empty() || status.device == status.port;
}

// "COM1 (/dev/ttyS0)", or the port alone when it names its device itself.
inline std::string portLabel(const PortStatus& status)
{
    return namesItsDevice(status) ? status.port : status.port + " (" + status.device + ")";
}

// The serial-port functions the program uses, after the board's original
// library: one current port, no handles. Nothing here throws.
//
// What the calls promise, once for every platform:
// - "Sent", on Linux: the byte has left the UART (the driver's output queue
//   is empty and tcdrain returned). On Windows: the driver has taken it
//   (the overlapped write completed) and its output queue is empty
//   (ClearCommError's cbOutQue); it may still wait in the UART's FIFO.
// - Once the driver has taken a byte, it goes out even if the program is
//   killed, and it is never taken back: where it did not leave within the
//   time-out it is Queued and goes out once the line moves. A byte
//   the driver did not take within the time-out is GivenUp and never goes
//   out (on Windows, once the cancelled write's end shows it was not taken).
// - Blocking: OPENCOM holds the caller as long as the system takes to open
//   the device (without waiting for a carrier). SENDBYTE holds it until the
//   byte is sent, at most the time-out, on Linux then also for tcdrain's wait
//   for the UART's last character; on Windows a write still pending at the
//   time-out is cancelled, and the caller is held until the driver ends it,
//   at most 1 s more; a driver that ignores the cancel longer loses the
//   port (PortLost), its write left to it. DELAY holds it for
//   the time given. CLOSECOM, TIMEOUTS, DTR, RTS, checkPort and
//   takesBytesNow do not wait on the line.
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
    // Sends one byte (0 to 255), as the promises above say. With no port
    // open it does nothing and returns NoPort.
    virtual ByteOutcome SENDBYTE(std::int16_t byte) = 0;
    // Returns no sooner than the given number of milliseconds.
    virtual void DELAY(double milliseconds) = 0;

    // Looks whether the open port's device is still there and tells the
    // port's state. A port found gone is closed, and that is said once.
    virtual PortStatus checkPort() { return {}; }

    // The record of the last frame begun on the open port, kept where it
    // outlives the program, so that the next program to open the device
    // pays what this one owed. Without an open port there is none.
    virtual FrameDebt frameDebt() { return {}; }
    // Replaces that record: the frame's intent before its first byte, its
    // progress after each byte, a clear record once it is whole.
    virtual void recordFrame(const FrameDebt&) {}
    // Hands a whole frame to the driver in one write, the record saying so
    // before it and what the driver took once it has it, so that no kill
    // splits the frame; what became of it as SENDBYTE tells it of a byte.
    // Nothing where the port cannot keep that record (the frame then goes
    // byte by byte).
    virtual std::optional<ByteOutcome> SENDFRAME(const std::array<std::uint8_t, 4>& /*frame*/)
    {
        return std::nullopt;
    }
    // True when a byte handed to SENDBYTE now would go out without waiting.
    virtual bool takesBytesNow() { return true; }
};

} // namespace vortak
