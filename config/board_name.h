#pragma once

#include <optional>
#include <string>

#include "link/port_fault.h"

// The name a board's settings are kept under, whatever name it is given by.
namespace vortak {

struct BoardName {
    std::optional<std::string> name;
    PortProblem problem; // why there is no board at the port, when there is none
};

// On Linux the board's link in /dev/serial/by-id, which follows a USB
// adapter to another ttyUSB number, else its device's canonical path; on
// Windows its COMn name as Windows knows it ("com3", "COM3:" and "\\.\COM3"
// are COM3).
BoardName boardNameAt(const std::string& port);

// The same for a device already found (its canonical path, COMn on Windows)
// and its /dev/serial/by-id link, empty where it has none.
std::string keptBoardName(const std::string& device, const std::string& stableName);

} // namespace vortak
