#pragma once

#include <string>
#include <string_view>

#include "link/serial_library.h"

// The words for a port's problem that the window, vortak-cli and vortak-scpi
// share. The serial layer hands each problem up as a record and words none;
// each program calls these with what it does once its port is lost, and
// says them where it says things (ui/, cli/ and scpi/server/port_problems.h).
namespace vortak {

// "in use by another program (process 123 (picocom))"; empty when there is
// no problem. afterLoss ends a lost port's words, such as "nothing more is
// sent; run the command again once the board is back".
std::string portProblemText(const PortProblem& problem, std::string_view afterLoss);

// "COM1 (/dev/ttyS0): no such device"; empty when there is no problem.
std::string portProblemLine(const PortStatus& status, std::string_view afterLoss);

} // namespace vortak
