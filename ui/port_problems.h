#pragma once

#include <string>

#include <optional>
#include <vector>

#include "link/port_selection.h"
#include "link/serial_library.h"

// What the window says of a port's problem, on its port line's tooltip, in
// its message boxes and on standard error.
namespace vortak {

// "in use by another program (process 123 (picocom))"; empty when there is
// no problem.
std::string problemText(const PortProblem& problem);

// "COM1 (/dev/ttyS0): no such device"; empty when there is no problem.
std::string problemLine(const PortStatus& status);

// Each port's line, one a line: the reasons of a box.
std::string problemLines(const std::vector<PortStatus>& failed);

// The box of an option's port that did not open: "COM2 Error", "COMx
// Error"; at start-up, none, "COM Error".
std::string openingFailedTitle(std::optional<PortOption> option);

} // namespace vortak
