#pragma once

#include <string>
#include <vector>

namespace vortak {

// A serial port present on the machine, as Qt SerialPort lists it.
struct PresentPort {
    std::string device;      // "/dev/ttyUSB0", or "COM3" on Windows
    std::string stableName;  // its /dev/serial/by-id link where one exists
    std::string description; // what the driver calls it, e.g. "FT232R USB UART"
    std::string usbId;       // "0403:6001", empty for a port that is not on USB
    std::string problem;     // why this user cannot open it, empty when they can
};

std::vector<PresentPort> presentPorts();

} // namespace vortak
