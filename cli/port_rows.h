#pragma once

#include <string>
#include <vector>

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
    std::string problem;
    bool mapped = false; // named by $VORTAK_COMn rather than by the system's default
};

// COM1 to COM256 as vortak would open them.
std::vector<ComName> comNames();

struct PortRow {
    std::vector<std::string> comNames; // "COM1", ... in order; empty when none leads here
    PresentPort port;
};

// The ports present with their COMn names, then a row for each COMn name
// whose device is not among them, in the order of the names.
std::vector<PortRow> portRows(const std::vector<PresentPort>& present,
                              const std::vector<ComName>& names);

std::string portsHeader(); // "com\tdevice\tby-id\tdescription\tusb\taccess"

// "COM1\t/dev/ttyUSB0\t/dev/serial/by-id/...\tFT232R USB UART\t0403:6001\tyes":
// a dash for what is not known, and for access "yes" or why this user
// cannot open the port.
std::string portRow(const PortRow& row);

// {"com":["COM1"],"device":"/dev/ttyUSB0","by_id":"...","description":"...",
//  "usb":"0403:6001","may_open":true,"problem":""}
std::string portJson(const PortRow& row);

} // namespace vortak::cli
