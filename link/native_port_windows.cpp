#include "link/native_port.h"

#include <QSerialPort>
#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <thread>
#include <windows.h>

#include "link/hand_off_windows.h"
#include "link/pending_write.h"

namespace vortak::native {

namespace {

HANDLE handleOf(QSerialPort& port) { return reinterpret_cast<HANDLE>(port.handle()); }

std::string systemMessage(DWORD error)
{
    return qt_error_string(static_cast<int>(error)).toStdString();
}

// One write on Qt's handle (a byte, or a store frame whole), which Qt
// opened for overlapped I/O. The bytes and the OVERLAPPED record stay in
// place until finish has seen the write end. The write carries no event:
// its end is read from the OVERLAPPED record itself, which the system sets
// to pending as it issues the write and fills in as the write completes.
// Where the board's hand-off file gives one, that record lies in the file,
// so that a program ended at any point leaves there whether the write was
// issued, and whether the driver took its bytes (withWriteInFlight).
class OverlappedWrite final : public PendingWriteCalls {
public:
    OverlappedWrite(HANDLE port, WriteEnd* end)
        : port(port), overlapped(end ? end->overlapped : own)
    {
    }

    Start start(std::span<const std::uint8_t> bytes) override
    {
        length = static_cast<DWORD>(std::min(bytes.size(), data.size()));
        std::copy_n(bytes.begin(), length, data.begin());
        if (::WriteFile(port, data.data(), length, nullptr, &overlapped))
            return Start::Done;
        error = ::GetLastError();
        if (error == ERROR_IO_PENDING)
            return Start::Pending;
        // Refused at once: the record says so, nothing went.
        overlapped.InternalHigh = 0;
        overlapped.Internal = 0xC0000001; // STATUS_UNSUCCESSFUL
        return Start::Failed;
    }

    bool waitDone(std::chrono::milliseconds timeout) override { return awaitEnd(timeout); }

    // Only this write is stopped. PurgeComm is no way to stop it: clearing
    // the driver's queue (PURGE_TXCLEAR) drops earlier bytes already counted
    // as sent, and where aborting (PURGE_TXABORT) is done as a flush of the
    // device's output, as Wine does it, so does that.
    void cancel() override { ::CancelIoEx(port, &overlapped); }

    Fate finish() override
    {
        if (!awaitEnd(cancelledWriteBound)) {
            ended = false;
            return {false, "a cancelled write did not end within " +
                               std::to_string(cancelledWriteBound.count()) + " ms"};
        }
        DWORD written = 0;
        if (::GetOverlappedResult(port, &overlapped, &written, FALSE))
            return {static_cast<int>(written), {}};
        const DWORD failed = ::GetLastError();
        return {static_cast<int>(written),
                failed == ERROR_OPERATION_ABORTED ? std::string() : systemMessage(failed)};
    }

    // False while the driver may still use the byte and the record.
    bool hasEnded() const { return ended; }

    std::string startFailure() override { return systemMessage(error); }

private:
    static constexpr std::chrono::milliseconds cancelledWriteBound{1000};

    // A write pending is one the driver could not take at once: the line is
    // full, and a check each 100 us costs nothing a healthy line would feel.
    bool awaitEnd(std::chrono::milliseconds timeout) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!completed()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    // The system writes the status in from elsewhere: it is read afresh each time.
    bool completed() const
    {
        return *static_cast<const volatile ULONG_PTR*>(&overlapped.Internal) != STATUS_PENDING;
    }

    HANDLE port;
    bool ended = true;
    OVERLAPPED own{};
    OVERLAPPED& overlapped;
    std::array<std::uint8_t, 4> data{};
    DWORD length = 0;
    DWORD error = 0;
};

// Bytes the driver holds that have not yet gone out on the line; -1 where
// it cannot tell.
int queuedBytes(HANDLE port)
{
    DWORD errors = 0;
    COMSTAT state{};
    return ::ClearCommError(port, &errors, &state) ? static_cast<int>(state.cbOutQue) : -1;
}

// The driver cannot report this at all: no sign of a missing device.
bool unsupported(DWORD error)
{
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

// The driver's output queue empties once what it took has gone out on the
// line. Sent bytes still queued at the deadline are left there, as on
// Linux: they go out once the line moves, and their frame is finished after
// them.
SendResult waitUntilTransmitted(HANDLE port, std::chrono::steady_clock::time_point deadline)
{
    while (queuedBytes(port) > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return {SendResult::Queued, {}};
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return {SendResult::Sent, {}};
}

// The bytes in one write; `taken` gets how many the driver took, once the
// write has ended, when it took any.
SendResult sendInOneWrite(QSerialPort& port, std::span<const std::uint8_t> bytes,
                          std::chrono::milliseconds timeout, const std::function<void(int)>& taken,
                          WriteEnd* end)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto write = std::make_unique<OverlappedWrite>(handleOf(port), end);
    int written = 0;
    const SendResult sent = sendThrough(*write, bytes, timeout, written);
    if (!write->hasEnded())
        write.release(); // the driver may still write its bytes and record: they are left to it
    if (written > 0 && taken)
        taken(written);
    if (sent.outcome != SendResult::Sent)
        return sent;
    return waitUntilTransmitted(handleOf(port), deadline);
}

} // namespace

// Windows' serial calls need the port open for reading as well (Wine's refuse
// to work without it); the program still reads nothing.
bool open(QSerialPort& port) { return port.open(QIODevice::ReadWrite); }

// A write completes once the driver has taken the byte; the byte has gone
// out on the line once the driver's output queue is empty.
SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout,
                    const std::function<void()>& taken, WriteEnd* end)
{
    return sendInOneWrite(
        port, std::span<const std::uint8_t>(&byte, 1), timeout,
        [&](int) {
            if (taken)
                taken();
        },
        end);
}

// The four bytes in one write: the driver takes all of them at once, where
// it has room, so that a kill leaves the board all of them or none.
SendResult sendFrame(QSerialPort& port, const std::array<std::uint8_t, 4>& frame,
                     std::chrono::milliseconds timeout, const std::function<void(int)>& taken,
                     WriteEnd* end)
{
    return sendInOneWrite(port, frame, timeout, taken, end);
}

void switchModemLine(QSerialPort& port, ModemLine line, bool on)
{
    if (line == ModemLine::DTR)
        port.setDataTerminalReady(on);
    else
        port.setRequestToSend(on);
    port.clearError(); // Qt's error is sticky; a failed switch must not fail the next write
}

bool isTerminal(QSerialPort& port) { return ::GetFileType(handleOf(port)) == FILE_TYPE_CHAR; }

// Nothing waits in the driver's queue: a stalled line keeps a byte there.
bool takesByteNow(QSerialPort& port) { return queuedBytes(handleOf(port)) <= 0; }

// A removed USB adapter fails every call on its handle. A driver that cannot
// tell the modem lines (Wine's ports on a pseudo-terminal) is asked for the
// line's error state instead.
bool hasGone(QSerialPort& port)
{
    DWORD modemStatus = 0;
    if (::GetCommModemStatus(handleOf(port), &modemStatus))
        return false;
    if (!unsupported(::GetLastError()))
        return true;
    DWORD lineErrors = 0;
    return !::ClearCommError(handleOf(port), &lineErrors, nullptr) &&
           !unsupported(::GetLastError());
}

void prepareTimer() { ::timeBeginPeriod(1); }

} // namespace vortak::native
