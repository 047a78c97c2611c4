#include "link/port_device.h"

#include <algorithm>

namespace vortak {

PortPath portPathFor(std::string_view portName)
{
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::any_of(portName.begin(), portName.end(), isControl))
        return {{}, "the port name holds a control character (a line break or NUL)"};
    if (portName.empty())
        return {{}, "no such port"};
    const bool isNumber =
        std::all_of(portName.begin(), portName.end(), [](char c) { return c >= '0' && c <= '9'; });
    return {isNumber ? "COM" + std::string(portName) : std::string(portName), {}};
}

PortDevice locatePortDevice(std::string_view portName)
{
    const PortPath named = portPathFor(portName);
    return {named.path.empty() ? std::string(portName) : named.path, named.problem};
}

std::string stableNameFor(const std::string&) { return {}; }

std::string heldPortProblem(const std::string&) { return "in use by another program"; }

} // namespace vortak
