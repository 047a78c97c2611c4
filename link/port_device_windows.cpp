#include "link/port_device.h"

#include <algorithm>

namespace vortak {

PortDevice locatePortDevice(std::string_view portName)
{
    const bool isNumber =
        !portName.empty() &&
        std::all_of(portName.begin(), portName.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string name = isNumber ? "COM" + std::string(portName) : std::string(portName);
    return {name, name, portName.empty() ? "no such port" : ""};
}

} // namespace vortak
