#pragma once

#include <string>

#include "link/serial_library.h"

// What the window says of a port's problem, on its port line's tooltip, in
// its message boxes and on standard error.
namespace vortak {

// "in use by another program (process 123 (picocom))"; empty when there is
// no problem.
std::string problemText(const PortProblem& problem);

// "COM1 (/dev/ttyS0): no such device"; empty when there is no problem.
std::string problemLine(const PortStatus& status);

} // namespace vortak
