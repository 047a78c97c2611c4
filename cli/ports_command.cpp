// vortak-cli ports: the serial ports present, and whether this user may open them.
#include <iostream>

#include "cli/commands.h"
#include "cli/usage.h"
#include "link/port_list.h"

namespace vortak::cli {

namespace {

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

} // namespace

int ports(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return refuse("ports takes no arguments");
    std::cout << "device\tby-id\tdescription\tusb\taccess\n";
    for (const PresentPort& present : presentPorts())
        std::cout << present.device << "\t" << orDash(present.stableName) << "\t"
                  << orDash(present.description) << "\t" << orDash(present.usbId) << "\t"
                  << (present.problem.empty() ? "yes" : present.problem) << "\n";
    return done;
}

} // namespace vortak::cli
