/*
 * Lists the ports Qt finds with their names and USB ids; access is asked in a separate pass over
 * that list, because on Windows it opens each port.
 */
#include "link/port_list.h"

#include <QSerialPortInfo>
#include <cstdio>

#include "link/port_device.h"

namespace vortak {

namespace {

std::string usbIdOf(const QSerialPortInfo& info)
{
    const auto known = [](bool has, std::uint16_t id) {
        return has ? std::optional<std::uint16_t>(id) : std::nullopt;
    };
    return usbIdText(known(info.hasVendorIdentifier(), info.vendorIdentifier()),
                     known(info.hasProductIdentifier(), info.productIdentifier()));
}

} // namespace

std::string usbIdText(std::optional<std::uint16_t> vendor, std::optional<std::uint16_t> product)
{
    // Half an id counts as none.
    if (!vendor || !product)
        return {};
    char id[16];
    // Zero padding keeps four digits a side: 0x403 and 0x6001 give "0403:6001", which fits with
    // its end mark.
    std::snprintf(id, sizeof id, "%04x:%04x", unsigned{*vendor}, unsigned{*product});
    return id;
}

std::vector<PresentPort> presentPorts()
{
    std::vector<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string device = listedPortName(info.systemLocation().toStdString());
        // The problem stays empty here, which means not asked yet as well as none found.
        ports.push_back(
            {device, stableNameFor(device), info.description().toStdString(), usbIdOf(info), {}});
    }
    return ports;
}

void askAccess(std::vector<PresentPort>& ports)
{
    for (PresentPort& port : ports)
        port.problem = accessProblem(port.device);
}

} // namespace vortak
