#include "config/board_name.h"

#include "link/port_device.h"

namespace vortak {

BoardName boardNameAt(const std::string& port)
{
    const PortDevice device = locatePortDevice(port);
    if (device.problem.any())
        return {std::nullopt, device.problem};
    const std::string stable = stableNameFor(device.path);
    return {stable.empty() ? device.path : stable, {}};
}

} // namespace vortak
