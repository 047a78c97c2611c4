#include "link/native_port.h"

#include <QSerialPort>
#include <windows.h>

namespace vortak::native {

// On Windows the write completes only once the driver has taken the byte; a
// byte still pending at the time-out is purged from the driver's queue.
SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout)
{
    port.clearError();
    const char data = static_cast<char>(byte);
    if (port.write(&data, 1) != 1)
        return {SendResult::PortLost, port.errorString().toStdString()};
    if (port.waitForBytesWritten(static_cast<int>(timeout.count())))
        return {SendResult::Sent, {}};
    if (port.error() == QSerialPort::ResourceError)
        return {SendResult::PortLost, port.errorString().toStdString()};
    port.clear(QSerialPort::Output);
    return {SendResult::GivenUp, {}};
}

bool isTerminal(QSerialPort& port)
{
    return ::GetFileType(reinterpret_cast<HANDLE>(port.handle())) == FILE_TYPE_CHAR;
}

// A removed USB adapter fails every call on its handle.
bool hasGone(QSerialPort& port)
{
    DWORD modemStatus = 0;
    return ::GetCommModemStatus(reinterpret_cast<HANDLE>(port.handle()), &modemStatus) == 0;
}

void prepareTimer() { ::timeBeginPeriod(1); }

} // namespace vortak::native
