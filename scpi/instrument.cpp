/*
 * Finds the command a unit names, passes it to the handler of its group and keeps what is known of
 * the board. A handler that needs the board or the end of a sweep does not wait: it says so in the
 * Reply, and frameDone, reopened or checked later take in how the board's part went. The chip's
 * word and the lost and stalled flags belong to the instrument, errors and status registers to the
 * Session passed in.
 */
#include "scpi/instrument.h"

#include <string_view>

#include "scpi/command_support.h"
#include "scpi/command_table.h"
#include "scpi/frequency_setting.h"

namespace vortak::scpi {

namespace {

// "FREQ:STAR?": the header as the parser read it.
std::string headerText(const ProgramUnit& unit)
{
    std::string text = unit.rooted ? ":" : "";
    // No ":" goes before the first node, or the leading one of a rooted header would be doubled:
    // ":" with FREQ and STAR gives :FREQ:STAR.
    for (const std::string& node : unit.nodes)
        text += (text.empty() || text == ":" ? "" : ":") + node;
    return text + (unit.query ? "?" : "");
}

} // namespace

Instrument::Instrument(std::string identity, std::string port, CrystalStart crystal,
                       BoardStore& store)
    : identity(std::move(identity)), port(std::move(port)), store(store),
      defaultReferenceHz(crystal.byDefault), referenceHz(crystal.hertz)
{
}

Reply Instrument::execute(Session& session, const ProgramUnit& unit)
{
    const Resolved resolved = resolve(unit, session.path);
    const CommandForm* form = resolved.form;
    // A known header with a "?" it does not take, or without one it needs, is reported like an
    // unknown header.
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
    if (std::string_view(form.header).starts_with("MEM"))
        return runMemory(session, form, unit);
    if (form.command == Command::Initiate || form.command == Command::Abort ||
        form.command == Command::SweepDwell)
        return runSweep(session, form, unit);
    if (form.command == Command::ListFrequency || form.command == Command::ListFrequencyPoints ||
        form.command == Command::ListDwell || form.command == Command::ListDwellPoints)
        return runList(session, form, unit);
    // Whatever no test above caught ends here, and runFrequency's default cases treat a command
    // they do not list as the crystal, so a new command outside this group needs its test above.
    return runFrequency(session, form, unit);
}

Reply Instrument::runCommon(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    const bool setting = form.command == Command::Save || form.command == Command::Recall ||
                         (!unit.query && (form.command == Command::EventStatusEnable ||
                                          form.command == Command::ServiceRequestEnable));
    // The parameters[0] reads below rely on this count: *ESE needs one value, *ESE? none.
    if (!parameterCount(session, unit, setting ? 1 : 0))
        return {};
    Reply reply;
    switch (form.command) {
    case Command::Identify:
        return answer(identity);
    case Command::Reset:
        sweep.reset(); // the crystal stays: it is the board's
        settings = defaults;
        reply.reopen = true;
        return reply;
    case Command::ClearStatus:
        session.clear();
        return {};
    case Command::OperationComplete:
        // *OPC? has its "1" ready at once, and waitForSweep makes the conversation hold it; *OPC
        // leaves a mark in the session instead and holds nothing up.
        if (unit.query) {
            reply.response = "1";
            reply.waitForSweep = sweeping();
        } else if (sweeping()) {
            session.operationCompletePending = true;
        } else {
            session.eventStatus |= operationComplete;
        }
        return reply;
    case Command::Wait:
        reply.waitForSweep = sweeping();
        return reply;
    case Command::EventStatus:
        return readAndClear(session.eventStatus);
    case Command::EventStatusEnable:
    case Command::ServiceRequestEnable: {
        int& enable = form.command == Command::EventStatusEnable ? session.eventStatusEnable
                                                                 : session.serviceRequestEnable;
        if (unit.query)
            return answer(enable);
        // A refused value leaves the register as it was. *SRE 255 keeps 255 - 64 = 191.
        if (const auto value = registerValue(session, unit.parameters[0]))
            enable = *value & (form.command == Command::ServiceRequestEnable
                                   ? 255 & ~status::masterSummary // bit 6 cannot be enabled
                                   : 255);
        return {};
    }
    case Command::StatusByte:
        return answer(session.statusByte());
    case Command::SelfTest:
        reply.check = true;
        return reply;
    case Command::Save:
        return save(session, unit.parameters[0]);
    case Command::Recall:
        return recall(session, unit.parameters[0]);
    default:
        return {};
    }
}

void Instrument::frameDone(Session& session, const FrameRequest& frame, FrameOutcome outcome)
{
    const bool whole = outcome == FrameOutcome::Whole || outcome == FrameOutcome::WholeAfterDoubt;
    // The sweep may be gone by now, as *RST resets it, so it is tested before use. A failed frame
    // ends it without counting; otherwise next is counted up, and with a count of 3 the sweep ends
    // as next goes from 2 to 3.
    if (frame.sweepStep && sweep && (!whole || ++sweep->next == sweep->count))
        sweep.reset(); // otherwise the next step follows after the dwell
    // Both flags follow the latest frame, so one that goes out whole clears them.
    stalled = outcome == FrameOutcome::Stalled;
    lost = outcome == FrameOutcome::Lost;
    if (whole && frame.kind == FrameKind::Apply) {
        chipWord = frame.word;
        chipWordHz = frame.hertz;
        chipWordPrecise = frame.precise;
    }
    if (whole && frame.kind == FrameKind::Store)
        stored = frame;
    if (outcome == FrameOutcome::WholeAfterDoubt)
        session.report(code::earlierFrameInDoubt,
                       "an earlier run was ended handing a frame to the board; settled, then this "
                       "frame went out");
    if (outcome == FrameOutcome::Stalled)
        session.report(code::lineStalled, "the frame did not go out whole; nothing else was sent");
    if (outcome == FrameOutcome::Lost)
        session.report(code::boardLost,
                       "no frame was sent; *RST or SYST:COMM:SER:REOP reopens " + port);
}

void Instrument::reopened(Session& session, bool open, const std::string& problem)
{
    // A failed reopening sets lost but leaves stalled as it was; a port that opens clears both.
    lost = !open;
    if (open)
        stalled = false;
    else
        session.report(code::portNotOpen, port + ": " + problem);
}

std::string Instrument::checked(bool present)
{
    // The self-test also updates lost, so the questionable condition follows its result, though no
    // error is queued.
    lost = !present;
    return present ? "0" : "1";
}

int Instrument::questionableCondition() const
{
    int bits = 0;
    // Worked out anew at each call with the present crystal, so a change of crystal can turn this
    // bit on or off without a frame.
    if (chipWord && !vcoInsideRange(*chipWord, referenceHz))
        bits |= condition::vcoOutsideRange;
    if (lost)
        bits |= condition::boardLost;
    if (stalled)
        bits |= condition::lineStalled;
    return bits;
}

} // namespace vortak::scpi
