/*
 * Turns a PortProblem record into the English words a user reads. portProblemText picks by fault,
 * and for faults with several cases a helper picks by kind, filling in the record's file, holder,
 * value or process number. portProblemLine puts the port's label in front. Nothing here looks at
 * the port itself, so the words are only as complete as the record the caller passes.
 */
#include "link/port_words.h"

namespace vortak {

namespace {

std::string badName(const PortProblem& problem)
{
    switch (problem.kind) {
    case FaultCase::NotUtf8:
        return "the port name is not valid UTF-8, so it cannot be opened as written";
    case FaultCase::NotADescription:
        return "not a port description";
    case FaultCase::MappingNotAbsolute:
        // With file "VORTAK_COM3" and value "ttyUSB0" this reads: VORTAK_COM3 must name a device
        // by its absolute path, not "ttyUSB0".
        return problem.file + " must name a device by its absolute path, not \"" + problem.value +
               "\"";
    case FaultCase::MappingControlCharacter:
        return problem.file + " holds a control character";
    // ControlCharacter lands here, as does any kind without words of its own under this fault.
    default:
        return "the port name holds a control character (a line break or NUL)";
    }
}

std::string inUse(const PortProblem& problem)
{
    // The cases differ in what frees the port: waiting or removing a file, closing programs, or,
    // by default, the other program letting go. Each relies on the fields its kind fills in.
    switch (problem.kind) {
    case FaultCase::EmptyLockFile:
        return "locked by " + problem.file +
               ", which a program left empty when it was ended while opening the port; it counts "
               "as stale 30 s after it was made, or remove it (as its owner or root)";
    case FaultCase::StaleLockFile:
        // The number comes from the lock file itself, read when the problem was found.
        return "locked by " + problem.file + ", which process " + std::to_string(problem.pid) +
               " left behind and no longer runs; remove that file (as its owner or root) to free "
               "the port";
    case FaultCase::HeldByEndedProgram:
        return "held in exclusive mode by a program that has ended (killed before it could let "
               "go); the hold goes once every program that has the device open closes it (for "
               "the board simulator, restart it)";
    case FaultCase::NotALockFile:
        // Needs file, value and holder together: value "a FIFO" and holder "user nobody" give
        // "which is a FIFO of user nobody".
        return "locked by " + problem.file + ", which is " + problem.value + " of " +
               problem.holder +
               ", not a lock file; remove it (as its owner or root) to free the "
               "port";
    default:
        // The holder is often unknown, so the brackets appear only when there is a name to put in
        // them.
        return "in use by another program" +
               (problem.holder.empty() ? "" : " (" + problem.holder + ")");
    }
}

std::string permission(const PortProblem& problem)
{
    switch (problem.kind) {
    case FaultCase::NotInDialout:
        return "permission denied; is the user in the dialout group?";
    case FaultCase::UserMayNotOpen:
        return "permission denied: this user may not open the port";
    // Plain permission problems name no remedy, because joining dialout is suggested only where
    // the kind says it would help.
    default:
        return "permission denied";
    }
}

std::string notASerialPort(const PortProblem& problem)
{
    switch (problem.kind) {
    case FaultCase::ControllingTerminal:
        return "the controlling terminal (/dev/tty), not a board's port";
    case FaultCase::SystemConsole:
        return "the system console, not a board's port";
    case FaultCase::TerminalMultiplexer:
        return "the pseudo-terminal multiplexer (/dev/ptmx), not a board's port";
    case FaultCase::OwnTerminal:
        return "the terminal this program runs in, not a board's port";
    default:
        // The system's message is set when Windows refuses the line settings; without one the
        // words stand alone.
        return "not a serial port" +
               (problem.systemMessage.empty() ? "" : " (" + problem.systemMessage + ")");
    }
}

} // namespace

std::string portProblemText(const PortProblem& problem, std::string_view afterLoss)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a fault is added.
    switch (problem.fault) {
    case PortFault::None:
        return {};
    case PortFault::BadName:
        return badName(problem);
    case PortFault::NoSuchDevice:
        // NoSuchPort means the name itself leads nowhere, while the other wording is for a name
        // that was looked up and not found.
        return problem.kind == FaultCase::NoSuchPort ? "no such port" : "no such device";
    case PortFault::InUse:
        return inUse(problem);
    case PortFault::Permission:
        return permission(problem);
    case PortFault::NotASerialPort:
        return notASerialPort(problem);
    case PortFault::Lost:
        // With no system message and afterLoss "run it again" the result is "lost (the device went
        // away); run it again".
        return "lost (" +
               (problem.systemMessage.empty() ? "the device went away" : problem.systemMessage) +
               "); " + std::string(afterLoss);
    case PortFault::Stalled:
        return "stalled: a byte could not go out within " + std::to_string(problem.milliseconds) +
               " ms";
    case PortFault::System:
        // System has no words of its own; it leaves the switch and returns the system's message as
        // it stands, which may be empty.
        break;
    }
    return problem.systemMessage;
}

std::string portProblemLine(const PortStatus& status, std::string_view afterLoss)
{
    // The label is added only when there is a problem, so callers can test the result for
    // emptiness instead of checking the status first.
    return status.problem.any()
               ? portLabel(status) + ": " + portProblemText(status.problem, afterLoss)
               : std::string();
}

} // namespace vortak
