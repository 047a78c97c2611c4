// The sweep and the board's stored word.
#include "scpi/command_support.h"
#include "scpi/frequency_setting.h"

namespace vortak::scpi {

namespace {

constexpr long long longestDwellMs = 3'600'000;
const std::vector<Suffix> secondSuffixes = {{"S", 3}, {"MS", 0}};

} // namespace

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
            sweep.reset();
            return {};
        }
        return initiate(session);
    }
    const std::string* text = onlyParameter(session, unit);
    if (!text)
        return {};
    if (sweeping()) {
        session.report(code::settingsConflict, "a sweep is running; ABORt first");
        return {};
    }
    settings.dwellMs =
        valueWithin(session, *text, secondSuffixes, 3, {0, longestDwellMs, defaults.dwellMs})
            .value_or(settings.dwellMs);
    return {};
}

Reply Instrument::initiate(Session& session)
{
    if (sweeping()) {
        session.report(code::initIgnored, "a sweep is running");
        return {};
    }
    if (!settings.sweepMode) {
        session.report(code::settingsConflict, "FREQ:MODE is CW; FREQ:MODE SWE sweeps");
        return {};
    }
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
    sweep = Sweep{0, span / settings.stepHz + 1};
    return {};
}

FrameRequest Instrument::sweepStep() const
{
    const long long offset = sweep->next * settings.stepHz;
    const long long hertz =
        settings.stopHz >= settings.startHz ? settings.startHz + offset : settings.startHz - offset;
    // INITiate found STARt and STOP inside the limits, and so is every step between.
    const Setting setting = *settingFor(settings.precise, hertz, referenceHz);
    return {FrameKind::Apply, setting.word, true, setting.hertz};
}

// The board keeps one word: slot 0 is the only one; otherwise says so and is false.
bool Instrument::slotZero(Session& session, const std::string& text, const char* command) const
{
    const NumericParameter slot = readNumeric(text, {});
    if (slot.error != 0 || slot.keyword != Keyword::None) {
        session.report(slot.error != 0 ? slot.error : code::dataTypeError);
        return false;
    }
    if (slot.value != 0) {
        session.report(code::outOfRange, std::string("the board keeps one word: ") + command);
        return false;
    }
    if (sweeping()) {
        session.report(code::settingsConflict, "a sweep is running; ABORt first");
        return false;
    }
    return true;
}

Reply Instrument::save(Session& session, const std::string& text)
{
    if (!slotZero(session, text, "*SAV 0"))
        return {};
    if (!chipWord) {
        session.report(code::settingsConflict, "no frequency has been set yet");
        return {};
    }
    return sendFrame({FrameKind::Store, *chipWord, false, chipWordHz});
}

// The word this server last stored, applied again.
Reply Instrument::recall(Session& session, const std::string& text)
{
    if (!slotZero(session, text, "*RCL 0"))
        return {};
    if (!stored) {
        session.report(code::settingsConflict, "this server has stored no word yet: *SAV 0");
        return {};
    }
    return sendFrame({FrameKind::Apply, stored->word, false, stored->hertz});
}

} // namespace vortak::scpi
