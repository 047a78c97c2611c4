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

LineCalls* standInCalls = nullptr;

int fileDescriptorOf(QSerialPort& port) { return static_cast<int>(port.handle()); }

} // namespace

int writeOutcome(ssize_t written, int error)
{
    if (written == 1)
        return 1;
    if (written < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
        return -error;
    return 0;
}

int LineCalls::write(int fd, std::uint8_t byte)
{
    const ssize_t written = ::write(fd, &byte, 1);
    return writeOutcome(written, errno);
}

int LineCalls::writeSome(int fd, const std::uint8_t* bytes, int count)
{
    const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(count));
    return written > 0 ? static_cast<int>(written) : writeOutcome(written, errno);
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

void LineCalls::modemControl(int fd, unsigned long request, int lines)
{
    ::ioctl(fd, request, &lines);
}

void LineCalls::pause() { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

LineCalls& lineCalls()
{
    static LineCalls system;
    return standInCalls ? *standInCalls : system;
}

void replaceLineCalls(LineCalls* standIns) { standInCalls = standIns; }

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

SendResult sendFrameOn(int fd, const std::array<std::uint8_t, 4>& frame,
                       std::chrono::milliseconds timeout, LineCalls& calls,
                       const std::function<void(int)>& taken)
{
    const auto deadline = Clock::now() + timeout;
    const int count = static_cast<int>(frame.size());
    for (int done = 0;;) {
        const int written = calls.writeSome(fd, frame.data() + done, count - done);
        if (written > 0) {
            done += written;
            if (taken)
                taken(done);
            if (done == count)
                return waitUntilTransmitted(fd, deadline, calls);
            continue;
        }
        if (written < 0)
            return {SendResult::PortLost, std::strerror(-written)};
        if (Clock::now() >= deadline || !calls.waitWritable(fd, timeUntil(deadline)))
            return {SendResult::GivenUp, {}};
    }
}

// As for a byte, nothing is kept of the write's end.
SendResult sendFrame(QSerialPort& port, const std::array<std::uint8_t, 4>& frame,
                     std::chrono::milliseconds timeout, const std::function<void(int)>& taken,
                     WriteEnd* /*end*/)
{
    return sendFrameOn(fileDescriptorOf(port), frame, timeout, lineCalls(), taken);
}

bool open(QSerialPort& port) { return port.open(QIODevice::WriteOnly); }

// The record follows write() with no wait between them: nothing is kept of
// the write's end.
SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout,
                    const std::function<void()>& taken, WriteEnd* /*end*/)
{
    return sendByteOn(fileDescriptorOf(port), byte, timeout, lineCalls(), taken);
}

void switchModemLine(QSerialPort& port, ModemLine line, bool on)
{
    lineCalls().modemControl(fileDescriptorOf(port), on ? TIOCMBIS : TIOCMBIC,
                             line == ModemLine::DTR ? TIOCM_DTR : TIOCM_RTS);
}

bool isTerminal(QSerialPort& port) { return ::isatty(fileDescriptorOf(port)) == 1; }

bool takesByteNow(QSerialPort& port)
{
    pollfd watch{fileDescriptorOf(port), POLLOUT, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLOUT) != 0;
}

bool hasGone(QSerialPort& port)
{
    pollfd watch{fileDescriptorOf(port), POLLOUT, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void prepareTimer()
{
#ifdef __linux__
    ::prctl(PR_SET_TIMERSLACK, 1UL); // 1 ns instead of 50 µs
#endif
}

} // namespace vortak::native
