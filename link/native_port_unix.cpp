#include "link/native_port_unix.h"

#include <QSerialPort>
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

std::chrono::milliseconds timeUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

// The kernel's output queue must empty before tcdrain, which has no time-out,
// is left to wait for the last character in the UART. A byte still queued at
// the deadline is left there: a flush would not reliably take it back (a
// pseudo-terminal keeps it), and its frame is finished after it anyway.
SendResult waitUntilTransmitted(int fd, Clock::time_point deadline, LineCalls& calls)
{
    while (calls.queuedBytes(fd) > 0) {
        if (Clock::now() >= deadline)
            return {SendResult::Queued, {}};
        calls.pause();
    }
    calls.drain(fd);
    return {SendResult::Sent, {}};
}

} // namespace

int LineCalls::write(int fd, std::uint8_t byte)
{
    const ssize_t written = ::write(fd, &byte, 1);
    if (written == 1)
        return 1;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return -errno;
    return 0;
}

bool LineCalls::waitWritable(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    pollfd watch{fd, POLLOUT, 0};
    int ready = 0;
    do
        ready = ::poll(&watch, 1, static_cast<int>(timeUntil(deadline).count()));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

int LineCalls::queuedBytes(int fd)
{
    int queued = 0;
    return ::ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

void LineCalls::drain(int fd) { ::tcdrain(fd); }

void LineCalls::pause() { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

// A byte the line never took is simply not written: flushing here would also
// throw away, on a pseudo-terminal, earlier bytes that the far end has not
// read yet.
SendResult sendByteOn(int fd, std::uint8_t byte, std::chrono::milliseconds timeout,
                      LineCalls& calls, const std::function<void()>& taken)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const int written = calls.write(fd, byte);
        if (written == 1) {
            if (taken)
                taken();
            return waitUntilTransmitted(fd, deadline, calls);
        }
        if (written < 0)
            return {SendResult::PortLost, std::strerror(-written)};
        if (Clock::now() >= deadline || !calls.waitWritable(fd, timeUntil(deadline)))
            return {SendResult::GivenUp, {}};
    }
}

bool open(QSerialPort& port) { return port.open(QIODevice::WriteOnly); }

SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout,
                    const std::function<void()>& taken)
{
    LineCalls system;
    return sendByteOn(static_cast<int>(port.handle()), byte, timeout, system, taken);
}

bool isTerminal(QSerialPort& port) { return ::isatty(static_cast<int>(port.handle())) == 1; }

bool hasGone(QSerialPort& port)
{
    pollfd watch{static_cast<int>(port.handle()), POLLOUT, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void prepareTimer()
{
#ifdef __linux__
    ::prctl(PR_SET_TIMERSLACK, 1UL); // 1 ns instead of 50 µs
#endif
}

} // namespace vortak::native
