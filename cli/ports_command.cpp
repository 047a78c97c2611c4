// vortak-cli ports: the serial ports present, and whether this user may open them.
#include <iostream>

#include "cli/commands.h"
#include "cli/port_rows.h"
#include "cli/usage.h"
#include "link/port_list.h"

namespace vortak::cli {

int ports(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return refuse("ports takes no arguments");
    std::cout << portsHeader() << "\n";
    for (const PresentPort& present : presentPorts())
        std::cout << portRow(present) << "\n";
    return done;
}

} // namespace vortak::cli
