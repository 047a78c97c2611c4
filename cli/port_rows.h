#pragma once

#include <string>

#include "link/port_list.h"

// The lines of vortak-cli ports: one tab-separated row per port present.
namespace vortak::cli {

std::string portsHeader(); // "device\tby-id\tdescription\tusb\taccess"

// "/dev/ttyUSB0\t/dev/serial/by-id/...\tFT232R USB UART\t0403:6001\tyes": a
// dash for what is not known, and for access "yes" or why this user cannot
// open the port.
std::string portRow(const PresentPort& port);

} // namespace vortak::cli
