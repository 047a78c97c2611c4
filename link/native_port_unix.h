#pragma once

#include <chrono>
#include <cstdint>

#include "link/native_port.h"

namespace vortak::native {

// The system calls that sending one byte makes on a POSIX terminal. Tests
// replace them to reach what a pseudo-terminal never shows: bytes still
// queued for the UART, and the drain.
class LineCalls {
public:
    virtual ~LineCalls() = default;
    // 1 when the byte was taken, 0 when the line takes nothing now, else -errno.
    virtual int write(int fd, std::uint8_t byte);
    // True once the line can take a byte (or has an error write will report).
    virtual bool waitWritable(int fd, std::chrono::milliseconds timeout);
    // Bytes in the driver's output queue (TIOCOUTQ), 0 when it cannot say.
    virtual int queuedBytes(int fd);
    // Waits for the last byte to leave the UART (tcdrain).
    virtual void drain(int fd);
    // Waits a little before the output queue is looked at again.
    virtual void pause();
};

// sendByte on a file descriptor, through the given calls.
SendResult sendByteOn(int fd, std::uint8_t byte, std::chrono::milliseconds timeout,
                      LineCalls& calls, const std::function<void()>& taken = {});

} // namespace vortak::native
