/*
 * Matches COMn names with the serial ports present and formats each resulting row as tab-separated
 * text or JSON. comNames() resolves the names, and portRows() merges them with the ports that were
 * found. It leaves each row's crystal empty, so a caller that wants it shown fills it in before
 * portRow() or portJson() formats the row. The header and the rows must be given the same
 * PortColumns, since each works out its own columns from it.
 */
#include "cli/port_rows.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli/json_text.h"
#include "cli/port_problems.h"
#include "config/board_name.h"
#include "link/port_device.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

constexpr int highestComNumber = 256;

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

// A /dev/serial/by-id link and its device are one port.
std::string deviceIdentity(const std::string& device)
{
    if (!device.starts_with('/'))
        return device; // "COM3" on Windows
    // With an error code the call reports failure instead of throwing; a path that cannot be
    // resolved is then compared as it was written.
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(device, error);
    return error ? device : canonical.string();
}

bool isMapped([[maybe_unused]] int number)
{
#ifdef _WIN32
    return false; // Windows opens COMn itself
#else
    const char* mapped = std::getenv(("VORTAK_COM" + std::to_string(number)).c_str());
    // A variable that is set but empty counts as not set.
    return mapped && *mapped;
#endif
}

std::string joined(const std::vector<std::string>& parts, const std::string& between)
{
    std::string text;
    // The separator depends on the text so far, so an empty first part would get none after it.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

std::string keptCrystalText(const KeptCrystal& kept)
{
    // Tested first, because a dash would say that no crystal is kept.
    if (kept.unreadable)
        return "unreadable";
    return kept.crystal ? crystalText(*kept.crystal) : "-";
}

std::string keptCrystalJson(const KeptCrystal& kept)
{
    return ",\"crystal_khz\":" + (kept.crystal ? kHzText(kept.crystal->hertz) : "null") +
           (kept.unreadable ? ",\"crystal_unreadable\":true" : "");
}

} // namespace

std::vector<ComName> comNames()
{
    std::vector<ComName> names;
    for (int number = 1; number <= highestComNumber; ++number) {
        const PortPath path = portPathFor(std::to_string(number));
        // Names are made in rising order, which is what keeps the COMn names within a row in
        // order.
        names.push_back(
            {"COM" + std::to_string(number), path.path, path.problem, isMapped(number)});
    }
    return names;
}

std::vector<PortRow> portRows(const std::vector<PresentPort>& present,
                              const std::vector<ComName>& names)
{
    std::vector<PortRow> rows;
    for (const PresentPort& port : present)
        rows.push_back({{}, port});
    // Searches the rows added by the loop below as well: if COM5 and COM6 are both mapped to
    // /dev/pts/4, COM5 adds the row and COM6 joins it. An empty device matches nothing. The search
    // is run afresh for each name because push_back may invalidate earlier iterators.
    const auto rowOf = [&](const ComName& name) {
        return std::find_if(rows.begin(), rows.end(), [&](const PortRow& row) {
            return !name.device.empty() &&
                   deviceIdentity(row.port.device) == deviceIdentity(name.device);
        });
    };
    for (const ComName& name : names) {
        const auto row = rowOf(name);
        // A name that is not mapped and matches no port is dropped, or the list would fill with up
        // to 256 default names. A mapped name that leads nowhere still gets a row, which carries
        // its problem.
        if (row != rows.end())
            row->comNames.push_back(name.name);
        else if (name.mapped)
            rows.push_back({{name.name},
                            {name.device, name.device.empty() ? "" : stableNameFor(name.device), "",
                             "", name.device.empty() ? name.problem : accessProblem(name.device)}});
    }
    return rows;
}

PortColumns portColumnsHere(bool accessAsked)
{
#ifdef _WIN32
    constexpr bool systemNamesPorts = true;
#else
    constexpr bool systemNamesPorts = false;
#endif
    return {systemNamesPorts, accessAsked || !askingAccessOpensPorts};
}

std::string boardNameOf(const PortRow& row)
{
    // The path is resolved first, so a row that holds a link asks with the same path as one that
    // holds the device.
    return keptBoardName(deviceIdentity(row.port.device), row.port.stableName);
}

std::string portsHeader(const PortColumns& columns)
{
    // The order of columns must stay the same as in portRow().
    return std::string(columns.systemNames ? "port" : "com\tdevice\tby-id") + "\tdescription\tusb" +
           (columns.access ? "\taccess" : "") + "\tcrystal";
}

std::string portRow(const PortRow& row, const PortColumns& columns)
{
    const PresentPort& port = row.port;
    const std::string names = columns.systemNames
                                  ? orDash(port.device)
                                  : orDash(joined(row.comNames, " ")) + "\t" + orDash(port.device) +
                                        "\t" + orDash(port.stableName);
    return names + "\t" + orDash(port.description) + "\t" + orDash(port.usbId) +
           (columns.access ? "\t" + (port.problem.any() ? problemText(port.problem) : "yes") : "") +
           "\t" + keptCrystalText(row.crystal);
}

std::string portJson(const PortRow& row, const PortColumns& columns)
{
    // Names are quoted before they are joined, so COM1 and COM2 give ["COM1","COM2"] and no names
    // give [].
    std::vector<std::string> comNames;
    for (const std::string& name : row.comNames)
        comNames.push_back(jsonString(name));
    const PresentPort& port = row.port;
    const std::string names = columns.systemNames ? "\"port\":" + jsonString(port.device)
                                                  : "\"com\":[" + joined(comNames, ",") +
                                                        "],\"device\":" + jsonString(port.device) +
                                                        ",\"by_id\":" + jsonString(port.stableName);
    return "{" + names + ",\"description\":" + jsonString(port.description) +
           ",\"usb\":" + jsonString(port.usbId) +
           (columns.access ? ",\"may_open\":" + jsonBool(!port.problem.any()) +
                                 ",\"problem\":" + jsonString(problemText(port.problem))
                           : "") +
           keptCrystalJson(row.crystal) + "}";
}

} // namespace vortak::cli
