#include "scpi/instrument.h"

#include <string_view>

#include "scpi/command_table.h"
#include "scpi/frequency_setting.h"
#include "scpi/numeric_parameter.h"

namespace vortak::scpi {

namespace {

constexpr int highestRegister = 32767; // the 16-bit registers keep bit 15 clear

Reply answer(std::string text) { return {std::move(text), {}, false, false}; }
Reply answer(long long number) { return answer(std::to_string(number)); }

// The unit's parameters number `wanted`; otherwise says so and is false.
bool parameterCount(Session& session, const ProgramUnit& unit, std::size_t wanted)
{
    if (unit.parameters.size() < wanted)
        session.report(code::missingParameter);
    else if (unit.parameters.size() > wanted)
        session.report(code::parameterNotAllowed);
    return unit.parameters.size() == wanted;
}

// A register's new value, NR1 0 to 32767.
std::optional<int> registerValue(Session& session, const std::string& text)
{
    const NumericParameter value = readNumeric(text, {});
    if (value.error != 0 || value.keyword != Keyword::None) {
        session.report(value.error != 0 ? value.error : code::dataTypeError);
        return std::nullopt;
    }
    if (value.value < 0 || value.value > highestRegister) {
        session.report(code::outOfRange);
        return std::nullopt;
    }
    return static_cast<int>(value.value);
}

// "FREQ:STAR?": the header as the parser read it.
std::string headerText(const ProgramUnit& unit)
{
    std::string text = unit.rooted ? ":" : "";
    for (const std::string& node : unit.nodes)
        text += (text.empty() || text == ":" ? "" : ":") + node;
    return text + (unit.query ? "?" : "");
}

Reply readAndClear(int& event)
{
    const int value = event;
    event = 0;
    return answer(value);
}

} // namespace

Instrument::Instrument(std::string identity, std::string port, long long referenceHz)
    : identity(std::move(identity)), port(std::move(port))
{
    defaults.referenceHz = referenceHz;
    settings = defaults;
}

Reply Instrument::execute(Session& session, const ProgramUnit& unit)
{
    const Resolved resolved = resolve(unit, session.path);
    const CommandForm* form = resolved.form;
    if (!form || (unit.query ? !form->queryable : !form->settable)) {
        session.report(code::undefinedHeader, headerText(unit));
        return {};
    }
    session.path = resolved.path;
    return run(session, *form, unit);
}

Reply Instrument::run(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    if (form.header[0] == '*')
        return runCommon(session, form, unit);
    if (std::string_view(form.header).starts_with("STAT"))
        return runStatus(session, form, unit);
    if (std::string_view(form.header).starts_with("SYST"))
        return runSystem(session, form, unit);
    if (form.command == Command::Initiate || form.command == Command::Abort ||
        form.command == Command::SweepDwell)
        return runSweep(session, form, unit);
    return runFrequency(session, form, unit);
}

Reply Instrument::runCommon(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    const bool setting = form.command == Command::Save ||
                         (form.command == Command::EventStatusEnable && !unit.query);
    if (!parameterCount(session, unit, setting ? 1 : 0))
        return {};
    switch (form.command) {
    case Command::Identify:
        return answer(identity);
    case Command::Reset:
        sweep.reset();
        settings = defaults;
        return {{}, {}, false, true};
    case Command::ClearStatus:
        session.clear();
        return {};
    case Command::OperationComplete:
        return {"1", {}, sweeping(), false};
    case Command::Wait:
        return {{}, {}, sweeping(), false};
    case Command::EventStatus:
        return readAndClear(session.eventStatus);
    case Command::EventStatusEnable:
        if (unit.query)
            return answer(session.eventStatusEnable);
        if (const auto value = registerValue(session, unit.parameters[0]))
            session.eventStatusEnable = *value & 255;
        return {};
    case Command::StatusByte:
        return answer(session.statusByte());
    case Command::Save:
        return save(session, unit.parameters[0]);
    default:
        return {};
    }
}

Reply Instrument::runStatus(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    const bool setting = !unit.query && form.command != Command::StatusPreset;
    if (!parameterCount(session, unit, setting ? 1 : 0))
        return {};
    int* enable = form.command == Command::QuestionableEnable ? &session.questionableEnable
                                                              : &session.operationEnable;
    switch (form.command) {
    case Command::QuestionableEvent:
        return readAndClear(session.questionableEvent);
    case Command::OperationEvent:
        return readAndClear(session.operationEvent);
    case Command::QuestionableCondition:
        return answer(questionableCondition());
    case Command::OperationCondition:
        return answer(operationCondition());
    case Command::QuestionableEnable:
    case Command::OperationEnable:
        if (unit.query)
            return answer(*enable);
        if (const auto value = registerValue(session, unit.parameters[0]))
            *enable = *value;
        return {};
    case Command::StatusPreset:
        session.questionableEnable = session.operationEnable = 0;
        return {};
    default:
        return {};
    }
}

Reply Instrument::runSystem(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    if (!parameterCount(session, unit, 0))
        return {};
    switch (form.command) {
    case Command::SystemError:
        return answer(errorResponse(session.errors.next()));
    case Command::SystemVersion:
        return answer("1999.0");
    case Command::SerialPort:
        return answer("\"" + port + "\"");
    case Command::SerialReopen:
        return {{}, {}, false, true};
    default:
        return {};
    }
}

void Instrument::frameDone(Session& session, const FrameRequest& frame, FrameOutcome outcome)
{
    if (frame.sweepStep && sweep &&
        (outcome != FrameOutcome::Whole || ++sweep->next == sweep->count))
        sweep.reset(); // otherwise the next step follows after the dwell
    stalled = outcome == FrameOutcome::Stalled;
    lost = outcome == FrameOutcome::Lost;
    if (outcome == FrameOutcome::Whole && frame.kind == FrameKind::Apply)
        chipWord = frame.word;
    if (outcome == FrameOutcome::Stalled)
        session.report(code::lineStalled, "the frame did not go out whole; nothing else was sent");
    if (outcome == FrameOutcome::Lost)
        session.report(code::boardLost,
                       "no frame was sent; *RST or SYST:COMM:SER:REOP reopens " + port);
}

void Instrument::reopened(Session& session, bool open, const std::string& problem)
{
    lost = !open;
    if (open)
        stalled = false;
    else
        session.report(code::portNotOpen, port + ": " + problem);
}

int Instrument::questionableCondition() const
{
    int bits = 0;
    if (chipWord && !vcoInsideRange(*chipWord, settings.referenceHz))
        bits |= condition::vcoOutsideRange;
    if (lost)
        bits |= condition::boardLost;
    if (stalled)
        bits |= condition::lineStalled;
    return bits;
}

} // namespace vortak::scpi
