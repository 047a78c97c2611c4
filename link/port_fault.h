#pragma once

namespace vortak {

// Why a port did not open, or does not send: one word a caller can branch
// on. The text beside it (PortStatus::problem) keeps the system's own message.
enum class PortFault {
    None,
    BadName,        // the name cannot name a device as written
    NoSuchDevice,   // the name leads to no device
    InUse,          // another program holds the device (PortStatus::holder: who, where known)
    Permission,     // this user may not write the device
    NotASerialPort, // not a terminal, or a terminal that is no board's port
    Lost,           // the device went away while open
    Stalled,        // the last byte could not go out within the time-out
    System,         // any other failure the system reported
};

} // namespace vortak
