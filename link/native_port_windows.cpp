#include "link/native_port.h"

#include <QSerialPort>
#include <memory>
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

// One byte's write on Qt's handle, which Qt opened for overlapped I/O. The
// byte and the OVERLAPPED record stay in place until finish has seen the
// write end. The write carries no event: its end is read from the OVERLAPPED
// record itself, which the system fills in as the write completes. Where the
// board's hand-off file gives one, that record lies in the file: Windows
// ends a process only between system calls, so a program ended at any point
// leaves there whether the driver took the byte (withWriteInFlight).
class OverlappedWrite final : public PendingWriteCalls {
public:
    OverlappedWrite(HANDLE port, WriteEnd* end)
        : port(port), overlapped(end ? end->overlapped : own)
    {
    }

    Start start(std::uint8_t byte) override
    {
        data = byte;
        if (::WriteFile(port, &data, 1, nullptr, &overlapped))
            return Start::Done;
        error = ::GetLastError();
        return error == ERROR_IO_PENDING ? Start::Pending : Start::Failed;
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
            return {written == 1, {}};
        const DWORD failed = ::GetLastError();
        return {false, failed == ERROR_OPERATION_ABORTED ? std::string() : systemMessage(failed)};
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
    std::uint8_t data = 0;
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

} // namespace

// Windows' serial calls need the port open for reading as well (Wine's refuse
// to work without it); the program still reads nothing.
bool open(QSerialPort& port) { return port.open(QIODevice::ReadWrite); }

// A write completes once the driver has taken the byte; the byte has gone
// out on the line once the driver's output queue is empty. A byte still
// queued at the deadline is left there, as on Linux: it goes out once the
// line moves, and its frame is finished after it.
SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout,
                    const std::function<void()>& taken, WriteEnd* end)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto write = std::make_unique<OverlappedWrite>(handleOf(port), end);
    const SendResult sent = sendByteThrough(*write, byte, timeout);
    if (!write->hasEnded())
        write.release(); // the driver may still write its byte and record: they are left to it
    if (sent.outcome != SendResult::Sent)
        return sent;
    if (taken)
        taken();
    while (queuedBytes(handleOf(port)) > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return {SendResult::Queued, {}};
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return sent;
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
