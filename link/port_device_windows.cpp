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
    const std::string path =
        portName.starts_with(devicePrefix) ? portName : std::string(devicePrefix) + portName;
    return QString::fromStdString(path).toStdWString();
}

HANDLE openDevice(const std::string& portName, DWORD access)
{
    return ::CreateFileW(systemPath(portName).c_str(), access, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
}

std::string systemMessage(DWORD error)
{
    return qt_error_string(static_cast<int>(error)).toStdString();
}

std::string reasonFor(DWORD error, const std::string& portName)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "no such device";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return heldPortProblem(portName);
    default:
        return systemMessage(error);
    }
}

} // namespace

PortPath portPathFor(std::string_view portName)
{
    if (holdsControlCharacter(portName))
        return {{}, "the port name holds a control character (a line break or NUL)"};
    if (portName.empty())
        return {{}, "no such port"};
    return {isComNumber(portName) ? "COM" + std::string(portName) : std::string(portName), {}};
}

PortDevice locatePortDevice(std::string_view portName)
{
    const PortPath named = portPathFor(portName);
    return {named.path.empty() ? std::string(portName) : named.path, named.problem};
}

std::string stableNameFor(const std::string&) { return {}; }

// A serial port's driver refuses a second opening of any kind, also one that
// asks for no access at all, which a user's lack of rights never stops.
std::string heldPortProblem(const std::string& devicePath)
{
    const HANDLE probe = openDevice(devicePath, 0);
    if (probe == INVALID_HANDLE_VALUE)
        return "in use by another program";
    ::CloseHandle(probe);
    return "permission denied: this user may not open the port";
}

std::string listedPortName(const std::string& systemLocation)
{
    return systemLocation.starts_with(devicePrefix) ? systemLocation.substr(devicePrefix.size())
                                                    : systemLocation;
}

// Opens the port as OPENCOM does, and asks for its line settings, which
// only a serial port has.
std::string accessProblem(const std::string& portName)
{
    const HANDLE port = openDevice(portName, GENERIC_READ | GENERIC_WRITE);
    if (port == INVALID_HANDLE_VALUE)
        return reasonFor(::GetLastError(), portName);
    DCB line{};
    line.DCBlength = sizeof line;
    std::string problem;
    if (!::GetCommState(port, &line))
        problem = "not a serial port (" + systemMessage(::GetLastError()) + ")";
    ::CloseHandle(port);
    return problem;
}

} // namespace vortak
