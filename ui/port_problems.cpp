/*
 * Words port problems for the window by handing each one on together with what this program does
 * after a loss, and titles the box for a failed opening.
 */
#include "ui/port_problems.h"

#include "link/port_words.h"

namespace vortak {

namespace {

// What this program does once its port is lost.
constexpr std::string_view afterLoss =
    "nothing more is sent until a port option opens a port again";

} // namespace

std::string problemText(const PortProblem& problem) { return portProblemText(problem, afterLoss); }

std::string problemLine(const PortStatus& status) { return portProblemLine(status, afterLoss); }

std::string problemLines(const std::vector<PortStatus>& failed)
{
    std::string lines;
    // The newline goes in front, and only once there is text, so two ports give one newline and
    // none trails.
    for (const PortStatus& port : failed)
        lines += (lines.empty() ? "" : "\n") + problemLine(port);
    return lines;
}

std::string openingFailedTitle(std::optional<PortOption> option)
{
    if (!option)
        return "COM Error";
    if (*option == PortOption::COMx)
        return "COMx Error";
    return "COM" + std::to_string(static_cast<int>(*option)) + " Error";
}

} // namespace vortak
