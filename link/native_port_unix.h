#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <sys/types.h>

#include "link/native_port.h"

namespace vortak::native {

// The system calls that sending one byte and switching a modem line make on
// a POSIX terminal. Tests replace them to reach what a pseudo-terminal never
// shows: bytes still queued for the UART, the drain, an interrupted write and
// the modem lines.
class LineCalls {
public:
    virtual ~LineCalls() = default;
    // 1 when the byte was taken, 0 when the line takes nothing now, else -errno.
    virtual int write(int fd, std::uint8_t byte);
    // Of the bytes, how many the line took in one write: 0 when it takes
    // nothing now, else -errno.
    virtual int writeSome(int fd, const std::uint8_t* bytes, int count);
    // True once the line can take a byte (or has an error write will report).
    virtual bool waitWritable(int fd, std::chrono::milliseconds timeout);
    // Bytes in the driver's output queue (TIOCOUTQ), 0 when it cannot say.
    virtual int queuedBytes(int fd);
    // Waits for the last byte to leave the UART (tcdrain).
    virtual void drain(int fd);
    // Raises (TIOCMBIS) or lowers (TIOCMBIC) the modem lines given (TIOCM_DTR,
    // TIOCM_RTS); a terminal without them refuses, silently.
    virtual void modemControl(int fd, unsigned long request, int lines);
    // Waits a little before the output queue is looked at again.
    virtual void pause();
};

// What one write(2) of a byte came to, as LineCalls::write tells it: a write
// interrupted by a signal, like a full line, took nothing yet.
int writeOutcome(ssize_t written, int error);

// The calls sendByte and switchModemLine make: the system's own, unless a
// test has put stand-ins in their place (nullptr puts the system's back).
LineCalls& lineCalls();
void replaceLineCalls(LineCalls* standIns);

// sendFrame on a file descriptor, through the given calls.
SendResult sendFrameOn(int fd, const std::array<std::uint8_t, 4>& frame,
                       std::chrono::milliseconds timeout, LineCalls& calls,
                       const std::function<void(int)>& taken);

// sendByte on a file descriptor, through the given calls.
SendResult sendByteOn(int fd, std::uint8_t byte, std::chrono::milliseconds timeout,
                      LineCalls& calls, const std::function<void()>& taken = {});

} // namespace vortak::native
