#include "link/port_list.h"

#include <QSerialPortInfo>
#include <cstdio>

#include "link/port_device.h"

namespace vortak {

namespace {

std::string usbIdOf(const QSerialPortInfo& info)
{
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
        return {};
    char id[16];
    std::snprintf(id, sizeof id, "%04x:%04x", info.vendorIdentifier(), info.productIdentifier());
    return id;
}

} // namespace

std::vector<PresentPort> presentPorts()
{
    std::vector<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string device = listedPortName(info.systemLocation().toStdString());
        ports.push_back({device, stableNameFor(device), info.description().toStdString(),
                         usbIdOf(info), accessProblem(device)});
    }
    return ports;
}

} // namespace vortak
