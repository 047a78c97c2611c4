#include "cli/port_rows.h"

namespace vortak::cli {

namespace {

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

} // namespace

std::string portsHeader() { return "device\tby-id\tdescription\tusb\taccess"; }

std::string portRow(const PresentPort& port)
{
    return port.device + "\t" + orDash(port.stableName) + "\t" + orDash(port.description) + "\t" +
           orDash(port.usbId) + "\t" + (port.problem.empty() ? "yes" : port.problem);
}

} // namespace vortak::cli
