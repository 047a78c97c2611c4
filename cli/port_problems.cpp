#include "cli/port_problems.h"

#include "link/port_words.h"

namespace vortak::cli {

namespace {

// What this program does once its port is lost.
constexpr std::string_view afterLoss =
    "nothing more is sent; run the command again once the board is back";

} // namespace

std::string problemText(const PortProblem& problem) { return portProblemText(problem, afterLoss); }

std::string problemLine(const PortStatus& status) { return portProblemLine(status, afterLoss); }

} // namespace vortak::cli
