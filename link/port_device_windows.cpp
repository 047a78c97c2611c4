#include "link/port_device.h"

#include "link/port_description.h"

namespace vortak {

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

std::string heldPortProblem(const std::string&) { return "in use by another program"; }

} // namespace vortak
