#include "link/native_port.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vortak::native {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(0, static_cast<int>(left.count()));
}

// True when the port can take a byte (or has an error that write will report).
bool waitWritable(int fd, Clock::time_point deadline)
{
    pollfd watch{fd, POLLOUT, 0};
    int ready = 0;
    do
        ready = ::poll(&watch, 1, millisecondsUntil(deadline));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

SendResult giveUp(int fd)
{
    ::tcflush(fd, TCOFLUSH);
    return {SendResult::GivenUp, {}};
}

// The kernel's output queue must empty before tcdrain, which has no time-out,
// is left to wait for the last character in the UART.
SendResult waitUntilTransmitted(int fd, Clock::time_point deadline)
{
    int queued = 0;
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (Clock::now() >= deadline)
            return giveUp(fd);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::tcdrain(fd);
    return {SendResult::Sent, {}};
}

} // namespace

SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout)
{
    const int fd = static_cast<int>(port.handle());
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const ssize_t written = ::write(fd, &byte, 1);
        if (written == 1)
            return waitUntilTransmitted(fd, deadline);
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return {SendResult::PortLost, std::strerror(errno)};
        if (!waitWritable(fd, deadline))
            return giveUp(fd);
    }
}

bool isTerminal(QSerialPort& port) { return ::isatty(static_cast<int>(port.handle())) == 1; }

void prepareTimer()
{
#ifdef __linux__
    ::prctl(PR_SET_TIMERSLACK, 1UL); // 1 ns instead of 50 µs
#endif
}

} // namespace vortak::native
