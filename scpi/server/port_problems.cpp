#include "scpi/server/port_problems.h"

#include "link/port_words.h"

namespace vortak::scpi {

namespace {

// What this program does once its port is lost.
constexpr std::string_view afterLoss =
    "nothing more is sent; *RST or SYSTem:COMMunicate:SERial:REOPen opens it again";

} // namespace

std::string problemText(const PortProblem& problem) { return portProblemText(problem, afterLoss); }

std::string problemLine(const PortStatus& status) { return portProblemLine(status, afterLoss); }

} // namespace vortak::scpi
