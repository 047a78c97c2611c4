#include "cli/port_rows.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli/json_text.h"
#include "link/port_device.h"

namespace vortak::cli {

namespace {

constexpr int highestComNumber = 256;

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

// A /dev/serial/by-id link and its device are one port.
std::string deviceIdentity(const std::string& device)
{
    if (!device.starts_with('/'))
        return device; // "COM3" on Windows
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
    return mapped && *mapped;
#endif
}

std::string joined(const std::vector<std::string>& parts, const std::string& between)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

} // namespace

std::vector<ComName> comNames()
{
    std::vector<ComName> names;
    for (int number = 1; number <= highestComNumber; ++number) {
        const PortPath path = portPathFor(std::to_string(number));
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
    const auto rowOf = [&](const ComName& name) {
        return std::find_if(rows.begin(), rows.end(), [&](const PortRow& row) {
            return !name.device.empty() &&
                   deviceIdentity(row.port.device) == deviceIdentity(name.device);
        });
    };
    for (const ComName& name : names) {
        const auto row = rowOf(name);
        if (row != rows.end())
            row->comNames.push_back(name.name);
        else if (name.mapped)
            rows.push_back({{name.name},
                            {name.device, name.device.empty() ? "" : stableNameFor(name.device), "",
                             "", name.device.empty() ? name.problem : accessProblem(name.device)}});
    }
    return rows;
}

std::string portsHeader() { return "com\tdevice\tby-id\tdescription\tusb\taccess"; }

std::string portRow(const PortRow& row)
{
    const PresentPort& port = row.port;
    return orDash(joined(row.comNames, " ")) + "\t" + orDash(port.device) + "\t" +
           orDash(port.stableName) + "\t" + orDash(port.description) + "\t" + orDash(port.usbId) +
           "\t" + (port.problem.empty() ? "yes" : port.problem);
}

std::string portJson(const PortRow& row)
{
    std::vector<std::string> names;
    for (const std::string& name : row.comNames)
        names.push_back(jsonString(name));
    const PresentPort& port = row.port;
    return "{\"com\":[" + joined(names, ",") + "],\"device\":" + jsonString(port.device) +
           ",\"by_id\":" + jsonString(port.stableName) +
           ",\"description\":" + jsonString(port.description) +
           ",\"usb\":" + jsonString(port.usbId) +
           ",\"may_open\":" + jsonBool(port.problem.empty()) +
           ",\"problem\":" + jsonString(port.problem) + "}";
}

} // namespace vortak::cli
