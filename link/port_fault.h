#pragma once

#include <string>

namespace vortak {

// Why a port did not open, or does not send: one word a caller can branch
// on. The words the user reads are the window's and each program's own.
enum class PortFault {
    None,
    BadName,        // the name cannot name a device as written
    NoSuchDevice,   // the name leads to no device
    InUse,          // another program holds the device (PortProblem::holder: who, where known)
    Permission,     // this user may not write the device
    NotASerialPort, // not a terminal, or a terminal that is no board's port
    Lost,           // the device went away while open
    Stalled,        // the last byte could not go out within the time-out
    System,         // any other failure the system reported
};

// Which case of its fault a problem is, where the user is told the cases apart.
enum class FaultCase {
    Plain,
    NotUtf8,                 // BadName: the name is not valid UTF-8
    NotADescription,         // BadName: no "COMn:9600,N,8,2" description
    ControlCharacter,        // BadName: the name holds a line break or NUL
    MappingNotAbsolute,      // BadName: $VORTAK_COMn names no absolute path
    MappingControlCharacter, // BadName: $VORTAK_COMn holds a control character
    NoSuchPort,              // NoSuchDevice: the name numbers no port, or is empty
    ControllingTerminal,     // NotASerialPort: /dev/tty
    SystemConsole,           // NotASerialPort: /dev/console
    TerminalMultiplexer,     // NotASerialPort: /dev/ptmx
    OwnTerminal,             // NotASerialPort: the terminal this program runs in
    EmptyLockFile,           // InUse: a lock file a program ended while opening left empty
    StaleLockFile,           // InUse: a lock file whose process no longer runs
    NotALockFile,            // InUse: a FIFO, folder, link or device at the lock file's path
    HeldByEndedProgram,      // InUse: exclusive mode that no running program holds
    NotInDialout,            // Permission: the device is group dialout's, which the user is not in
    UserMayNotOpen,          // Permission (Windows): the port is free, but not to this user
};

// What is known of a port's problem: the fault, its case, and the facts the
// words are made of, the system's own message among them.
struct PortProblem {
    PortFault fault = PortFault::None;
    FaultCase kind = FaultCase::Plain;
    std::string systemMessage{}; // the system's own words (strerror, FormatMessage, Qt's
                                 // errorString), or why a port was lost; may be empty
    std::string holder{};        // InUse: "process 123 (picocom)", where known; NotALockFile:
                                 // its owner, "user nobody"
    std::string file{};          // a lock file left behind, or the $VORTAK_COMn variable
    std::string value{};         // MappingNotAbsolute: what the variable holds; NotALockFile:
                                 // what is there, "a FIFO"
    long pid = 0;                // StaleLockFile: the process that left the file
    int milliseconds = 0;        // Stalled: how long a byte was given to go out

    bool any() const { return fault != PortFault::None; }
    friend bool operator==(const PortProblem&, const PortProblem&) = default;
};

} // namespace vortak
