/*
 * Turns a port option or a typed port name into a description for the serial library and opens it
 * with the settings the frames need. The openings differ in what follows a failure: openOption
 * reports it and carries on, openAtStartup tries COM2 next, and openNamedPort returns false. No
 * state is kept here; the port holds the outcome, and checkPort reads it.
 */
#include "link/port_selection.h"

namespace vortak {

namespace {

constexpr std::int16_t writeTimeoutMs = 300;
constexpr std::string_view twoStopBits = ":9600,N,8,2";

std::string optionName(PortOption option)
{
    if (option == PortOption::COMx)
        return "COMx";
    return "COM" + std::to_string(static_cast<int>(option));
}

void switchLinesOn(SerialLibrary& port)
{
    port.DTR(1);
    port.RTS(1);
}

} // namespace

// Relies on PortOption numbering COM1 to COM4 as 1 to 4: "3" gives '3' - '0' = 3, which is COM3,
// while "5", "12" and an empty name give COMx.
PortOption optionNaming(std::string_view portName)
{
    if (portName.size() == 1 && portName[0] >= '1' && portName[0] <= '4')
        return static_cast<PortOption>(portName[0] - '0');
    return PortOption::COMx;
}

std::string descriptionFor(PortOption option, std::string_view comxText)
{
    switch (option) {
    case PortOption::COM1:
        return "COM1:9600,N,8,1"; // the COM1 option alone uses one stop bit
    case PortOption::COMx:
        return "COM" + std::string(comxText) + std::string(twoStopBits);
    default:
        return optionName(option) + std::string(twoStopBits);
    }
}

void openOption(SerialLibrary& port, UserMessages& messages, PortOption option,
                std::string_view comxText)
{
    const std::string description = descriptionFor(option, comxText);
    port.CLOSECOM();
    if (port.OPENCOM(description) == 0)
        messages.show(option, {port.checkPort()});
    port.TIMEOUTS(writeTimeoutMs);
    if (option != PortOption::COM1)
        switchLinesOn(port);
}

void openAtStartup(SerialLibrary& port, UserMessages& messages,
                   const std::function<void()>& selectCom2, std::string_view firstPort)
{
    bool opened = port.OPENCOM("COM" + std::string(firstPort) + std::string(twoStopBits)) != 0;
    std::vector<PortStatus> failed;
    if (!opened) {
        // Read before COM2 is tried, as that opening replaces the port's status.
        failed.push_back(port.checkPort());
        selectCom2(); // the COM2 option's own opening: COM2 is opened once
        // selectCom2 returns nothing, so the port's state tells whether COM2 opened.
        const PortStatus com2 = port.checkPort();
        opened = com2.state != PortStatus::State::None;
        if (!opened)
            failed.push_back(com2);
    }
    port.TIMEINIT();
    port.TIMEOUTS(writeTimeoutMs);
    if (!opened)
        messages.show(std::nullopt, failed);
    switchLinesOn(port);
}

bool openNamedPort(SerialLibrary& port, std::string_view portName)
{
    // Goes through COMx even for "1", which therefore gets two stop bits: "COM1:9600,N,8,2".
    if (port.OPENCOM(descriptionFor(PortOption::COMx, portName)) == 0)
        return false;
    port.TIMEINIT();
    port.TIMEOUTS(writeTimeoutMs);
    switchLinesOn(port);
    return true;
}

} // namespace vortak
