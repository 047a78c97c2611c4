/*
 * Settles the name a board's settings are kept under: the port's device is located first, and its
 * stable name, where there is one, wins over its path.
 */
#include "config/board_name.h"

#include "link/port_device.h"

namespace vortak {

BoardName boardNameAt(const std::string& port)
{
    const PortDevice device = locatePortDevice(port);
    if (device.problem.any())
        return {std::nullopt, device.problem};
    return {keptBoardName(device.path, stableNameFor(device.path)), {}};
}

std::string keptBoardName(const std::string& device, const std::string& stableName)
{
    return stableName.empty() ? device : stableName;
}

} // namespace vortak
