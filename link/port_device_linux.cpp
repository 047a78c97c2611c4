#include "link/port_device.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vortak {

namespace {

bool isDecimal(std::string_view name)
{
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The device a port name stands for; empty for a number that names no COM port.
std::optional<std::string> pathForName(std::string_view name)
{
    if (!isDecimal(name))
        return name.starts_with('/') ? std::string(name) : "/dev/" + std::string(name);
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc{} || number < 1)
        return std::nullopt;
    const std::string variable = "VORTAK_COM" + std::to_string(number);
    if (const char* mapped = std::getenv(variable.c_str()); mapped && *mapped)
        return mapped;
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string reasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "no such device";
    case EACCES:
    case EPERM:
        return "permission denied; is the user in the dialout group?";
    default:
        return std::strerror(error);
    }
}

} // namespace

PortDevice locatePortDevice(std::string_view portName)
{
    const auto path = pathForName(portName);
    if (!path)
        return {std::string(portName), {}, "no such port"};
    PortDevice device{*path, {}, {}};
    char canonical[PATH_MAX];
    if (!::realpath(path->c_str(), canonical)) {
        device.problem = reasonFor(errno);
        return device;
    }
    device.openPath = canonical;
    struct stat status {};
    if (::stat(canonical, &status) != 0)
        device.problem = reasonFor(errno);
    else if (!S_ISCHR(status.st_mode))
        device.problem = "not a serial port";
    else if (::access(canonical, W_OK) != 0)
        device.problem = reasonFor(errno);
    return device;
}

} // namespace vortak
