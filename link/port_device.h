#pragma once

#include <string>
#include <string_view>

namespace vortak {

// Where a port name of a description leads on this platform.
struct PortDevice {
    std::string shownName; // the device as the user knows it, e.g. "/dev/ttyS0" or "COM3"
    std::string openPath;  // what to open; on Linux the canonical path, so that a
                           // /dev/serial/by-id link and its device share one lock
    std::string problem;   // why it cannot be opened, empty when it may be
};

// Linux: a number n names $VORTAK_COM<n> when set, else /dev/ttyS<n-1>; any
// other name is a device, an absolute path as it stands or else under /dev.
// Only an existing, writable character device passes.
// Windows: a number n names COMn; any other name is passed on as it stands.
PortDevice locatePortDevice(std::string_view portName);

} // namespace vortak
