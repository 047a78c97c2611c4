#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/board_crystal.h"
#include "link/port_list.h"

// The lines of vortak-cli ports: one row per port present, and one per
// device a COMn name leads to that is not listed (a pseudo-terminal in
// $VORTAK_COMn), with the COMn names that open it.
namespace vortak::cli {

// A COMn name and the device it opens: "COM3" and "/dev/pts/4". The device
// is empty when the name leads nowhere; problem says why.
struct ComName {
    std::string name;
    std::string device;
    PortProblem problem;
    bool mapped = false; // named by $VORTAK_COMn rather than by the system's default
};

// COM1 to COM256 as vortak would open them.
std::vector<ComName> comNames();

// What the user's crystals file holds for a board: nothing, its crystal, or
// a line (or a whole file) that cannot be read.
struct KeptCrystal {
    std::optional<BoardCrystal> crystal;
    bool unreadable = false;
};

struct PortRow {
    std::vector<std::string> comNames; // "COM1", ... in order; empty when none leads here
    PresentPort port;
    KeptCrystal crystal{};
};

// The ports present with their COMn names, then a row for each COMn name
// whose device is not among them, in the order of the names.
std::vector<PortRow> portRows(const std::vector<PresentPort>& present,
                              const std::vector<ComName>& names);

// What a row tells. Where the system names its ports itself (Windows:
// "COM3", which is also what --port takes), a row holds that one name, with
// no COMn names, device path or by-id link beside it; and access is shown
// only when it was asked for.
struct PortColumns {
    bool systemNames = false;
    bool access = true;
};

// The columns on this system, access shown where asking opens no port.
PortColumns portColumnsHere(bool accessAsked);

// The name the crystals file knows the row's board by (see keptBoardName).
std::string boardNameOf(const PortRow& row);

// "com\tdevice\tby-id\tdescription\tusb\taccess\tcrystal"; "port\tdescription\tusb\tcrystal"
// on Windows.
std::string portsHeader(const PortColumns& columns = {});

// "COM1\t/dev/ttyUSB0\t/dev/serial/by-id/...\tFT232R USB UART\t0403:6001\tyes\t-":
// a dash for what is not known, for access "yes" or why this user cannot
// open the port, and last the board's kept crystal ("19999.952 kHz
// (-2.4ppm)", a dash for none, "unreadable" for a line that cannot be read).
// "COM3\tUSB Serial Port (COM3)\t0403:6001\t-" on Windows.
std::string portRow(const PortRow& row, const PortColumns& columns = {});

// {"com":["COM1"],"device":"/dev/ttyUSB0","by_id":"...","description":"...",
//  "usb":"0403:6001","may_open":true,"problem":"","crystal_khz":19999.952};
// {"port":"COM3","description":"...","usb":"0403:6001","crystal_khz":null} on
// Windows; "crystal_unreadable":true after a null that is a doubt.
std::string portJson(const PortRow& row, const PortColumns& columns = {});

} // namespace vortak::cli
