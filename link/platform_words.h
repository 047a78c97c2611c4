#pragma once

// The words the help texts and the COMx box's tooltip use for ports and for
// stopping a program, as the system the program runs on names them: COM
// ports and Ctrl+C on Windows, devices and signals on Linux. Windows opens
// COMn itself, so no environment variable names a port there.
namespace vortak::words {

#ifdef _WIN32
inline constexpr const char* comxTooltip =
    "A port number (10 is COM10), or a port's name such as COM10";
inline constexpr const char* windowPortOption =
    "open PORT at start in place of COM1: a number n is COMn, anything else a port's name such as "
    "COM10";
inline constexpr const char* cliPortNote =
    "PORT is what the window's COMx box takes: a number n is COMn, anything else\n"
    "a port's name as Windows lists it, such as COM10 (vortak-cli ports lists them).\n";
inline constexpr const char* cliSetExample = "set 15020 --port 3 --store";
inline constexpr const char* cliSweepExample = "sweep 10000 10200 20 --port COM3 --dwell 500";
inline constexpr const char* cliPortsSummary =
    "the serial ports present, with what Windows calls them; with\n"
    "            --access, whether each may be opened, which opens it";
inline constexpr const char* cliAccessOption =
    "  --access       ports: open each port to see whether it may be opened; this\n"
    "                 raises DTR, which resets some boards\n";
// Follows "2 bad usage or a value that cannot be used;" in the exit status.
inline constexpr const char* cliSignalStatus =
    "\n130 after Ctrl+C or Ctrl+Break, 129 when the console closes, each waiting\n"
    "until the frame on the wire is whole.\n";
#else
inline constexpr const char* comxTooltip =
    "A port number (10 is COM10), a device such as ttyUSB0, or a full path";
inline constexpr const char* windowPortOption =
    "open PORT at start in place of COM1: a number n is COMn, anything else a device such as "
    "/dev/ttyUSB0";
inline constexpr const char* cliPortNote =
    "PORT is what the window's COMx box takes: a number n is COMn ($VORTAK_COMn\n"
    "when set, else /dev/ttyS<n-1>), anything else a device such as ttyUSB0.\n";
inline constexpr const char* cliSetExample =
    "set 15020 --port /dev/serial/by-id/usb-YOUR-ADAPTER --store";
inline constexpr const char* cliSweepExample =
    "sweep 10000 10200 20 --port /dev/serial/by-id/usb-YOUR-ADAPTER --dwell 500";
inline constexpr const char* cliPortsSummary =
    "the serial ports present and the devices COMn names open, with\n"
    "            those names, and whether this user may open each";
inline constexpr const char* cliAccessOption =
    "  --access       ports: whether this user may open each port, which Linux tells\n"
    "                 without opening it, so it is always shown\n";
inline constexpr const char* cliSignalStatus =
    " 129,\n130 or 143 after SIGHUP, SIGINT or SIGTERM, which wait until the frame on\n"
    "the wire is whole.\n";
#endif

} // namespace vortak::words
