// What the window, vortak-cli and vortak-scpi say of each port problem the
// serial layer reports: one row per fault and case, the words whole.
#include <gtest/gtest.h>

#include "cli/port_problems.h"
#include "scpi/server/port_problems.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

// Pins the exact text that three programs give for a serial port's problem. A table pairs problems
// built by hand with the text expected of them, and the first test passes each one to the
// problemText functions of vortak, vortak::cli and vortak::scpi. The second test puts a problem
// into a PortStatus and checks the full line, with the port's name in front. No port is opened, so
// the tests need no device, and no row depends on the one before it.
struct WordsRow {
    const char* shows;
    PortProblem problem;
    std::string window;
    std::string cli{};  // where vortak-cli says otherwise
    std::string scpi{}; // where vortak-scpi says otherwise
};

// Builds the problem of a port held through a lock file. The fault is InUse either way; kind picks
// the wording and file is quoted in it. The stale file's text names process 4321, while the empty
// file's text names no process, so that row leaves pid at 0.
PortProblem held(FaultCase kind, std::string file, long pid = 0)
{
    // The values fill PortProblem by position. Other rows use the third place for the system's
    // words, the fourth for the holder and the sixth for a mapping's value, so those stay empty
    // here. A change in the order of the members would shift the file and the pid.
    return {PortFault::InUse, kind, {}, {}, std::move(file), {}, pid};
}

// An empty cli or scpi stands for the window's text, so only the two rows of a lost port fill
// them: there the advice on opening the port again differs by program. For the same reason a row
// cannot expect silence from one program where the window says something.
const WordsRow wordsRows[] = {
    {"no problem", {}, ""},
    {"a name not UTF-8",
     {PortFault::BadName, FaultCase::NotUtf8},
     "the port name is not valid UTF-8, so it cannot be opened as written"},
    {"no port description",
     {PortFault::BadName, FaultCase::NotADescription},
     "not a port description"},
    {"a line break in the name",
     {PortFault::BadName, FaultCase::ControlCharacter},
     "the port name holds a control character (a line break or NUL)"},
    {"a mapping that is no absolute path",
     {PortFault::BadName, FaultCase::MappingNotAbsolute, {}, {}, "VORTAK_COM8", "pts/3"},
     "VORTAK_COM8 must name a device by its absolute path, not \"pts/3\""},
    {"a mapping with a control character",
     {PortFault::BadName, FaultCase::MappingControlCharacter, {}, {}, "VORTAK_COM2"},
     "VORTAK_COM2 holds a control character"},
    {"no device", {PortFault::NoSuchDevice}, "no such device"},
    {"no port of that number", {PortFault::NoSuchDevice, FaultCase::NoSuchPort}, "no such port"},
    {"held, holder unknown", {PortFault::InUse}, "in use by another program"},
    {"held by a named process",
     {PortFault::InUse, FaultCase::Plain, {}, "process 123 (picocom)"},
     "in use by another program (process 123 (picocom))"},
    {"an empty lock file", held(FaultCase::EmptyLockFile, "/run/lock/LCK..ttyS0"),
     "locked by /run/lock/LCK..ttyS0, which a program left empty when it was ended while opening "
     "the port; it counts as stale 30 s after it was made, or remove it (as its owner or root)"},
    {"a lock file of a process that no longer runs",
     held(FaultCase::StaleLockFile, "/var/lock/LCK..ttyUSB0", 4321),
     "locked by /var/lock/LCK..ttyUSB0, which process 4321 left behind and no longer runs; remove "
     "that file (as its owner or root) to free the port"},
    {"no permission", {PortFault::Permission}, "permission denied"},
    {"no permission, dialout would give it",
     {PortFault::Permission, FaultCase::NotInDialout},
     "permission denied; is the user in the dialout group?"},
    {"no permission, the port free",
     {PortFault::Permission, FaultCase::UserMayNotOpen},
     "permission denied: this user may not open the port"},
    {"not a terminal", {PortFault::NotASerialPort}, "not a serial port"},
    {"not a serial port, in the system's words",
     {PortFault::NotASerialPort, FaultCase::Plain, "Incorrect function."},
     "not a serial port (Incorrect function.)"},
    {"the controlling terminal",
     {PortFault::NotASerialPort, FaultCase::ControllingTerminal},
     "the controlling terminal (/dev/tty), not a board's port"},
    {"the console",
     {PortFault::NotASerialPort, FaultCase::SystemConsole},
     "the system console, not a board's port"},
    {"the multiplexer",
     {PortFault::NotASerialPort, FaultCase::TerminalMultiplexer},
     "the pseudo-terminal multiplexer (/dev/ptmx), not a board's port"},
    {"the program's own terminal",
     {PortFault::NotASerialPort, FaultCase::OwnTerminal},
     "the terminal this program runs in, not a board's port"},
    {"lost, the device gone",
     {PortFault::Lost},
     "lost (the device went away); nothing more is sent until a port option opens a port again",
     "lost (the device went away); nothing more is sent; run the command again once the board is "
     "back",
     "lost (the device went away); nothing more is sent; *RST or SYSTem:COMMunicate:SERial:REOPen "
     "opens it again"},
    {"lost, in the system's words",
     {PortFault::Lost, FaultCase::Plain, "Input/output error"},
     "lost (Input/output error); nothing more is sent until a port option opens a port again",
     "lost (Input/output error); nothing more is sent; run the command again once the board is "
     "back",
     "lost (Input/output error); nothing more is sent; *RST or SYSTem:COMMunicate:SERial:REOPen "
     "opens it again"},
    {"stalled",
     {.fault = PortFault::Stalled, .milliseconds = 300},
     "stalled: a byte could not go out within 300 ms"},
    {"any other failure, in the system's words",
     {PortFault::System, FaultCase::Plain, "Too many levels of symbolic links"},
     "Too many levels of symbolic links"},
};

TEST(PortWords, EachProblemInTheWordsOfEachProgram)
{
    for (const WordsRow& row : wordsRows) {
        SCOPED_TRACE(row.shows);
        // Unqualified, this is the window's problemText, as the test sits inside namespace vortak.
        // EXPECT rather than ASSERT lets the later rows run after a wrong text, and the trace
        // names the row that failed.
        EXPECT_EQ(problemText(row.problem), row.window);
        EXPECT_EQ(cli::problemText(row.problem), row.cli.empty() ? row.window : row.cli);
        EXPECT_EQ(scpi::problemText(row.problem), row.scpi.empty() ? row.window : row.scpi);
    }
}

// The line names the port, and its device where the port's name does not.
TEST(PortWords, TheLineNamesThePortBeforeItsProblem)
{
    struct Row {
        const char* shows;
        PortStatus status;
        std::string line;
    };
    using State = PortStatus::State;
    // COM1 differs from its device, so the device follows in brackets; /dev/ttyUSB0 is its own
    // device and is written once. Without a problem the whole line is empty, not a bare "COM1
    // (/dev/ttyS0): ".
    const Row rows[] = {
        {"a numbered port and its device",
         {State::None, "COM1", "/dev/ttyS0", {PortFault::NoSuchDevice}},
         "COM1 (/dev/ttyS0): no such device"},
        {"a port named by its device",
         {State::None, "/dev/ttyUSB0", "/dev/ttyUSB0", {PortFault::InUse}},
         "/dev/ttyUSB0: in use by another program"},
        {"no problem", {State::Open, "COM1", "/dev/ttyS0", {}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // One expected line serves all three programs because the problems in these rows have a
        // single wording. A lost port would need a line for each program.
        EXPECT_EQ(problemLine(row.status), row.line);
        EXPECT_EQ(cli::problemLine(row.status), row.line);
        EXPECT_EQ(scpi::problemLine(row.status), row.line);
    }
}

} // namespace
} // namespace vortak
