// vortak-cli ports: the serial ports present and the devices COMn names lead
// to, with those names, whether this user may open each, and the crystal
// kept for each board; and on standard error, where a CH34x adapter is
// plugged in with no serial port, or brltty's udev rule takes such adapters,
// what holds it and how to keep one.
#include <iostream>

#include "cli/board_crystals.h"
#include "cli/commands.h"
#include "cli/port_rows.h"
#include "cli/usage.h"
#include "link/brltty_rule.h"
#include "link/held_adapters.h"
#include "link/port_list.h"

namespace vortak::cli {

namespace {

// Each row with what the crystals file keeps for its board; the lines that
// cannot be read are named on standard error.
std::vector<PortRow> withKeptCrystals(std::vector<PortRow> rows)
{
    if (crystalFilePath().empty())
        return rows; // no place for a crystals file, so none is kept
    const auto crystals = readCrystals();
    for (PortRow& row : rows) {
        const auto line = crystals ? lineOfBoard(*crystals, boardNameOf(row)) : std::nullopt;
        if (line && !crystals->lines[*line].crystal)
            noteBadLine(*crystals, *line);
        row.crystal = {line ? crystals->lines[*line].crystal : std::nullopt,
                       !crystals || (line && !crystals->lines[*line].crystal)};
    }
    return rows;
}

} // namespace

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
    for (const PortRow& row : withKeptCrystals(portRows(present, comNames())))
        std::cout << (json ? portJson(row, columns) : portRow(row, columns)) << "\n";
    std::cout << std::flush;
    const std::string held = heldAdaptersNote(heldAdapters(systemSysfs()), udevRuleFolders());
    if (!held.empty())
        std::cerr << "vortak-cli: note: " << held << std::endl;
    else if (const auto note = brlttyNote(udevRuleFolders()))
        std::cerr << "vortak-cli: note: " << *note << std::endl;
    return done;
}

} // namespace vortak::cli
