/*
 * Turns a port name into a Windows device path and finds out why a port cannot be opened by trying
 * to open it. Names pass through portPathFor, which gives a path or a problem, and
 * locatePortDevice hands both on without touching the device. accessProblem does the real opening;
 * when Windows refuses it, problemOf sorts the error code and may call heldPortProblem for a
 * second, weaker opening. No state is kept between calls, and each handle opened here is closed
 * before its function returns.
 */
#include "link/port_device.h"

#include <QString>
#include <windows.h>

#include "link/port_description.h"

namespace vortak {

namespace {

constexpr std::string_view devicePrefix = "\\\\.\\";

// "\\.\COM10": only this form reaches ports past COM9.
std::wstring systemPath(const std::string& portName)
{
    // A name that already has the prefix is kept, so "COM10" and "\\.\COM10" give the same path.
    const std::string path =
        portName.starts_with(devicePrefix) ? portName : std::string(devicePrefix) + portName;
    return QString::fromStdString(path).toStdWString();
}

HANDLE openDevice(const std::string& portName, DWORD access)
{
    // Share mode 0 asks for the device exclusively.
    return ::CreateFileW(systemPath(portName).c_str(), access, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
}

std::string systemMessage(DWORD error)
{
    return qt_error_string(static_cast<int>(error)).toStdString();
}

PortProblem problemOf(DWORD error, const std::string& portName)
{
    // Access denied and sharing violation do not by themselves tell a held port from missing
    // rights, so both go on to the probe in heldPortProblem.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {PortFault::NoSuchDevice};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return heldPortProblem(portName);
    default:
        return {PortFault::System, FaultCase::Plain, systemMessage(error)};
    }
}

} // namespace

PortPath portPathFor(std::string_view portName)
{
    if (holdsControlCharacter(portName))
        return {{}, {PortFault::BadName, FaultCase::ControlCharacter}};
    if (portName.empty())
        return {{}, {PortFault::NoSuchDevice, FaultCase::NoSuchPort}};
    // A bare number gets its prefix here: "3" becomes "COM3". Other names must pass
    // canonicalWindowsPortName, whose empty result means no such port.
    if (isComNumber(portName))
        return {"COM" + std::string(portName), {}};
    std::string canonical = canonicalWindowsPortName(portName);
    if (canonical.empty())
        return {{}, {PortFault::NoSuchDevice, FaultCase::NoSuchPort}};
    return {std::move(canonical), {}};
}

PortDevice locatePortDevice(std::string_view portName)
{
    const PortPath named = portPathFor(portName);
    // With no path to show, the name stays as the caller gave it, next to the problem.
    return {named.path.empty() ? std::string(portName) : named.path, named.problem};
}

std::string stableNameFor(const std::string&) { return {}; }

// A serial port's driver refuses a second opening of any kind, also one that
// asks for no access at all, which a user's lack of rights never stops.
PortProblem heldPortProblem(const std::string& devicePath)
{
    const HANDLE probe = openDevice(devicePath, 0);
    if (probe == INVALID_HANDLE_VALUE)
        return {PortFault::InUse};
    ::CloseHandle(probe);
    return {PortFault::Permission, FaultCase::UserMayNotOpen};
}

PortProblem lockPathProblem(const std::string&) { return {}; }

std::string listedPortName(const std::string& systemLocation)
{
    // "\\.\COM10" becomes "COM10"; a location without the prefix is returned unchanged.
    return systemLocation.starts_with(devicePrefix) ? systemLocation.substr(devicePrefix.size())
                                                    : systemLocation;
}

// Opens the port as OPENCOM does, and asks for its line settings, which
// only a serial port has.
PortProblem accessProblem(const std::string& portName)
{
    const HANDLE port = openDevice(portName, GENERIC_READ | GENERIC_WRITE);
    if (port == INVALID_HANDLE_VALUE)
        return problemOf(::GetLastError(), portName);
    DCB line{};
    // GetCommState expects the structure's size to be filled in before the call.
    line.DCBlength = sizeof line;
    PortProblem problem;
    if (!::GetCommState(port, &line))
        problem = {PortFault::NotASerialPort, FaultCase::Plain, systemMessage(::GetLastError())};
    ::CloseHandle(port);
    // Still empty when the port opened and gave its settings, so any() is false.
    return problem;
}

} // namespace vortak
