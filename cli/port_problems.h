#pragma once

#include <string>

#include "link/serial_library.h"

// What vortak-cli says of a port's problem: on standard error, and in the
// access column of its ports list.
namespace vortak::cli {

// "in use by another program (process 123 (picocom))"; empty when there is
// no problem.
std::string problemText(const PortProblem& problem);

// "COM1 (/dev/ttyS0): no such device"; empty when there is no problem.
std::string problemLine(const PortStatus& status);

} // namespace vortak::cli
