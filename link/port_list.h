#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/port_fault.h"

namespace vortak {

// A serial port present on the machine, as Qt SerialPort lists it.
struct PresentPort {
    std::string device;      // "/dev/ttyUSB0", or "COM3" on Windows
    std::string stableName;  // its /dev/serial/by-id link where one exists
    std::string description; // what the driver calls it, e.g. "FT232R USB UART"
    std::string usbId;       // "0403:6001", empty for a port that is not on USB
    PortProblem problem;     // why this user cannot open it; none when they can or when
                             // nobody asked (askAccess)
};

// The ports the system lists, with their names and descriptions; none is
// opened, as opening a port raises DTR, which resets some boards.
std::vector<PresentPort> presentPorts();

// Fills in why each port cannot be opened now; on Windows this opens each.
void askAccess(std::vector<PresentPort>& ports);

// "0403:6001": the vendor and product ids as lsusb writes them, four
// lower-case hexadecimal digits each; empty unless both are known.
std::string usbIdText(std::optional<std::uint16_t> vendor, std::optional<std::uint16_t> product);

} // namespace vortak
