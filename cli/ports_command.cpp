// vortak-cli ports: the serial ports present and the devices COMn names lead
// to, with those names, and whether this user may open each; and on standard
// error, where brltty's udev rule takes CH340 adapters, how to keep one.
#include <iostream>

#include "cli/brltty_note.h"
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
    const PortColumns columns = portColumnsHere(options.isSet("access"));
    std::vector<PresentPort> present = presentPorts();
    if (columns.access)
        askAccess(present);
    if (!json)
        std::cout << portsHeader(columns) << "\n";
    for (const PortRow& row : portRows(present, comNames()))
        std::cout << (json ? portJson(row, columns) : portRow(row, columns)) << "\n";
    std::cout << std::flush;
    if (const auto note = brlttyNote(udevRuleFolders()))
        std::cerr << "vortak-cli: note: " << *note << std::endl;
    return done;
}

} // namespace vortak::cli
