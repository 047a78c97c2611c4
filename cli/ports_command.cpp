// vortak-cli ports: the serial ports present and the devices COMn names lead
// to, with those names, and whether this user may open each.
#include <iostream>

#include "cli/commands.h"
#include "cli/port_rows.h"
#include "cli/usage.h"
#include "link/port_list.h"

namespace vortak::cli {

int ports(const QCommandLineParser& options, const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return refuse("ports takes no arguments");
    const bool json = options.isSet("json");
    if (!json)
        std::cout << portsHeader() << "\n";
    for (const PortRow& row : portRows(presentPorts(), comNames()))
        std::cout << (json ? portJson(row) : portRow(row)) << "\n";
    return done;
}

} // namespace vortak::cli
