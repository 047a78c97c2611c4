#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/port_fault.h"

namespace vortak {

// Where a port name leads on this platform, found without touching the device.
struct PortPath {
    std::string path;    // empty when the name leads nowhere
    PortProblem problem; // why, when it leads nowhere
};

// Linux: a number n names $VORTAK_COM<n> when set (an absolute path), else
// /dev/ttyS<n-1>; any other name is a device, an absolute path as it stands
// or else under /dev. Names holding control characters are refused.
// Windows: a number n names COMn; any other name is written as Windows
// knows the port (canonicalWindowsPortName: "\\.\com1" and "COM1:" are COM1).
PortPath portPathFor(std::string_view portName);

// The device a port name leads to, ready to open.
struct PortDevice {
    std::string path;    // on Linux the canonical path, so that a /dev/serial/by-id
                         // link and its device share one lock; as named when that fails
    PortProblem problem; // why it cannot be opened; none when it may be
};

// As portPathFor; on Linux only an existing, writable character device passes.
PortDevice locatePortDevice(std::string_view portName);

// The name of a device that survives replugging: on Linux its link in
// /dev/serial/by-id, empty where there is none (and on Windows).
std::string stableNameFor(const std::string& devicePath);

// Why a device that exists and may be written to is held: by which running
// program, or by a lock file that a program which no longer runs left behind.
// On Windows, which refuses a held port and a forbidden one alike, which of
// the two it is.
PortProblem heldPortProblem(const std::string& devicePath);

// Linux: something other than a plain file where Qt keeps the device's lock
// file (a FIFO, a folder, a link, a device), which Qt would wait on or read
// as a lock; none when the path is free or holds a plain file. Windows: none.
PortProblem lockPathProblem(const std::string& devicePath);

// A port the system lists, as the ports list and the COMx box name it: the
// device path on Linux, "COM3" for Windows' "\\.\COM3".
std::string listedPortName(const std::string& systemLocation);

// Why this user cannot open a listed port now; none when they can. On Linux
// it looks at the device only; Windows can tell only by opening the port, and
// closes it again at once.
PortProblem accessProblem(const std::string& portName);

#ifdef _WIN32
inline constexpr bool askingAccessOpensPorts = true;
#else
inline constexpr bool askingAccessOpensPorts = false;
#endif

// Linux: as heldPortProblem, with the lock files looked for in the folders
// given, in that order, rather than in /var/lock and /run/lock.
PortProblem heldPortProblem(const std::string& devicePath,
                            const std::vector<std::string>& lockFolders);

} // namespace vortak
