#pragma once

#include <memory>
#include <string>

#include "link/serial_library.h"

class QSerialPort;

namespace vortak {

// What a program holds on a device while its port is open: a lock that holds
// across every name and every node of the device, and the record of the last
// frame begun on it. On Linux the record is a small file beside the port's
// lock, named by the device's number rather than its path, so that the next
// program to open the device, under any name, pays what this one owed.
class DeviceClaim {
public:
    virtual ~DeviceClaim() = default;
    virtual FrameDebt debt() const = 0;
    // Keeps the record; a clear record leaves nothing behind.
    virtual void record(const FrameDebt& debt) = 0;
};

struct Claimed {
    std::unique_ptr<DeviceClaim> claim; // null when the device is held by another program
    std::string problem;                // why it is held
    std::string notes;                  // lines to tell the user: a record found, or not kept
};

// Claims the device behind an open port.
Claimed claimDevice(QSerialPort& port);

// Where the record of the device a path leads to is kept; empty where it is
// kept in memory only.
std::string frameRecordPath(const std::string& devicePath);

// True when the open port's line would take a byte without waiting.
bool lineTakesByteNow(QSerialPort& port);

} // namespace vortak
