// The sweep: its settings, its steps and the dwell after each, a list's too.
#include <algorithm>

#include "scpi/command_support.h"
#include "scpi/frequency_setting.h"

namespace vortak::scpi {

// Takes the dwell, ABORt and INITiate. The query of the dwell is split off first because it needs
// no parameter and is answered even while a sweep runs; the setting comes last, after the commands
// without a parameter.
Reply Instrument::runSweep(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    if (form.command == Command::SweepDwell && unit.query) {
        if (!unit.parameters.empty()) {
            session.report(code::parameterNotAllowed);
            return {};
        }
        return answer(secondsText(settings.dwellMs));
    }
    if (form.command != Command::SweepDwell) {
        if (!unit.parameters.empty()) {
            session.report(code::parameterNotAllowed);
            return {};
        }
        if (form.command == Command::Abort) {
            // Without a sweep this does nothing, so ABORt is no error then.
            sweep.reset();
            return {};
        }
        return initiate(session);
    }
    const std::string* text = onlyParameter(session, unit);
    if (!text)
        return {};
    // dwell() reads the setting afresh each time, so a change now would alter a sweep under way.
    if (sweeping()) {
        session.report(code::settingsConflict, sweepRunning);
        return {};
    }
    // A value that is turned down keeps the old dwell.
    settings.dwellMs =
        valueWithin(session, *text, secondSuffixes, 3, {0, longestDwellMs, defaults.dwellMs})
            .value_or(settings.dwellMs);
    return {};
}

// The sweep is assigned only after every check has passed, so a refused INITiate starts nothing.
Reply Instrument::initiate(Session& session)
{
    if (sweeping()) {
        session.report(code::initIgnored, "a sweep or a list runs");
        return {};
    }
    if (settings.mode == Mode::List)
        return startList(session);
    if (settings.mode != Mode::Sweep) {
        session.report(code::settingsConflict,
                       "FREQ:MODE is CW; FREQ:MODE SWE sweeps, FREQ:MODE LIST runs the list");
        return {};
    }
    // This also keeps the division for the step count from dividing by zero.
    if (settings.stepHz <= 0) { // never given: FREQ:STEP takes 1 Hz or more
        session.report(code::settingsConflict, "FREQ:STEP is 0");
        return {};
    }
    const FrequencyLimits limits = frequencyLimits(settings.precise, referenceHz);
    const auto inside = [&](long long hz) {
        return hz >= limits.lowestHz && hz <= limits.highestHz;
    };
    if (!inside(settings.startHz) || !inside(settings.stopHz)) {
        session.report(code::settingsConflict, "STARt or STOP outside the frequency range");
        return {};
    }
    const long long span = settings.stopHz > settings.startHz ? settings.stopHz - settings.startHz
                                                              : settings.startHz - settings.stopHz;
    // Both ends count, hence the 1: 10000 to 10100 kHz by 40 kHz is 100000 / 40000 + 1 = 3 frames,
    // the last at 10080 kHz. The empty frames mark a sweep worked out step by step.
    sweep = Sweep{0, span / settings.stepHz + 1, {}};
    return {};
}

// A sweep must be there: it is read without a check. A list's frames are ready made, a sweep's are
// worked out from STARt.
FrameRequest Instrument::sweepStep() const
{
    if (!sweep->frames.empty())
        return sweep->frames[static_cast<std::size_t>(sweep->next)];
    const long long offset = sweep->next * settings.stepHz;
    const long long hertz =
        settings.stopHz >= settings.startHz ? settings.startHz + offset : settings.startHz - offset;
    // INITiate found STARt and STOP inside the limits, and so is every step between.
    const Setting setting = *settingFor(settings.precise, hertz, referenceHz);
    return {FrameKind::Apply, setting.word, true, setting.hertz, settings.precise};
}

std::chrono::milliseconds Instrument::dwell() const
{
    if (!sweep || sweep->frames.empty())
        return std::chrono::milliseconds(settings.dwellMs);
    const std::vector<long long>& dwells = settings.listDwellMs; // one for all, or one each
    // The dwell belongs to the frame before next: with next at 3 it is entry 2. Before the first
    // frame the index stays at 0.
    const std::size_t done = static_cast<std::size_t>(std::max(sweep->next - 1, 0LL));
    return std::chrono::milliseconds(dwells.size() == 1 ? dwells.front() : dwells[done]);
}

} // namespace vortak::scpi
