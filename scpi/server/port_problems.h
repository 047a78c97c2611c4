#pragma once

#include <string>

#include "link/serial_library.h"

// What vortak-scpi says of its board's port: on standard error, and in the
// error queue when a reopening fails.
namespace vortak::scpi {

// "in use by another program (process 123 (picocom))"; empty when there is
// no problem.
std::string problemText(const PortProblem& problem);

// "COM1 (/dev/ttyS0): no such device"; empty when there is no problem.
std::string problemLine(const PortStatus& status);

} // namespace vortak::scpi
