#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scpi/message_parser.h"

// The instrument's command tree and how a header finds its command. A
// header without a leading ":" is first read below the path the previous
// unit of the message left (its nodes but the last), then from the root.
namespace vortak::scpi {

enum class Command {
    Identify,
    Reset,
    ClearStatus,
    OperationComplete,
    Wait,
    EventStatus,
    EventStatusEnable,
    StatusByte,
    Save,
    Recall,
    ServiceRequestEnable,
    SelfTest,
    SystemError,
    SystemErrorCount,
    SystemErrorAll,
    SystemVersion,
    SerialPort,
    SerialReopen,
    BoardName,
    BoardCrystal,
    MemoryStates,
    MemoryDefine,
    MemoryCatalog,
    MemoryDelete,
    Frequency,
    FrequencyStart,
    FrequencyStop,
    FrequencyStep,
    FrequencyMode,
    FrequencyResolution,
    FrequencyOutput,
    ReferenceFrequency,
    SweepDwell,
    ListFrequency,
    ListFrequencyPoints,
    ListDwell,
    ListDwellPoints,
    Initiate,
    Abort,
    QuestionableEvent,
    QuestionableCondition,
    QuestionableEnable,
    QuestionablePositive,
    QuestionableNegative,
    OperationEvent,
    OperationCondition,
    OperationEnable,
    OperationPositive,
    OperationNegative,
    StatusPreset,
};

struct CommandForm {
    const char* header; // "[SOURce#:]FREQuency[:CW]"; optional nodes in brackets, "#" where
                        // the suffix 1 may follow (the one output: SOUR1)
    Command command;
    bool settable;  // takes the form without "?"
    bool queryable; // takes the form with "?"
};

// Every command, in the order the manual page lists them.
const std::vector<CommandForm>& commandForms();

// The nodes below which the next relative header is read.
using Path = std::vector<std::string>;

struct Resolved {
    const CommandForm* form = nullptr; // null: no command has this header
    Path path;                         // the path for the next unit
};

Resolved resolve(const ProgramUnit& unit, const Path& path);

} // namespace vortak::scpi
