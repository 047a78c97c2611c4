// The SYSTem and STATus commands of the instrument.
#include "scpi/command_support.h"

namespace vortak::scpi {

// Works in two passes: the first switch finds the register that an enable or transition command
// means, so that setting and querying are written once for all six; the second answers the events
// and conditions and carries out the preset.
Reply Instrument::runStatus(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    // A setting carries one value. A query carries none, and neither does the preset, although it
    // is no query.
    const bool setting = !unit.query && form.command != Command::StatusPreset;
    if (!parameterCount(session, unit, setting ? 1 : 0))
        return {};
    int* mask = nullptr;
    switch (form.command) {
    case Command::QuestionableEnable:
        mask = &session.questionableEnable;
        break;
    case Command::QuestionablePositive:
        mask = &session.questionableRising;
        break;
    case Command::QuestionableNegative:
        mask = &session.questionableFalling;
        break;
    case Command::OperationEnable:
        mask = &session.operationEnable;
        break;
    case Command::OperationPositive:
        mask = &session.operationRising;
        break;
    case Command::OperationNegative:
        mask = &session.operationFalling;
        break;
    default:
        break;
    }
    if (mask) {
        if (unit.query)
            return answer(*mask);
        // A parameter that yields no value leaves the register as it was.
        if (const auto value = registerValue(session, unit.parameters[0]))
            *mask = *value;
        return {};
    }
    switch (form.command) {
    case Command::QuestionableEvent:
        return readAndClear(session.questionableEvent);
    case Command::OperationEvent:
        return readAndClear(session.operationEvent);
    case Command::QuestionableCondition:
        return answer(questionableCondition());
    case Command::OperationCondition:
        return answer(operationCondition());
    case Command::StatusPreset:
        // The preset touches only enables and transition filters: the event registers keep what
        // they have gathered.
        session.questionableEnable = session.operationEnable = 0;
        session.questionableRising = session.operationRising = allTransitions;
        session.questionableFalling = session.operationFalling = 0;
        return {};
    default:
        return {};
    }
}

Reply Instrument::runSystem(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    // None of these commands takes a parameter, so one check serves them all.
    if (!parameterCount(session, unit, 0))
        return {};
    switch (form.command) {
    case Command::SystemError:
        return answer(errorResponse(session.errors.next()));
    case Command::SystemErrorCount:
        return answer(static_cast<long long>(session.errors.size()));
    case Command::SystemErrorAll: {
        // Taken before the queue is checked, so an empty queue still gives an entry and not an
        // empty answer. With three errors queued, this takes the first and the loop the other two,
        // joined by commas.
        std::string all = errorResponse(session.errors.next());
        while (!session.errors.empty())
            all += "," + errorResponse(session.errors.next());
        return answer(all);
    }
    case Command::SystemVersion:
        return answer("1999.0");
    case Command::SerialPort:
        return answer("\"" + port + "\"");
    case Command::BoardName:
        return answer(quoted(store.board()));
    case Command::BoardCrystal:
        return keptCrystal(session);
    case Command::SerialReopen: {
        Reply reply;
        // Nothing is reopened here: the reply carries the request to the caller.
        reply.reopen = true;
        return reply;
    }
    default:
        return {};
    }
}

} // namespace vortak::scpi
