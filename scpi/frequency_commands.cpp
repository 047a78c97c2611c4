// The frequency, reference and sweep commands of the instrument.
#include "scpi/frequency_setting.h"
#include "scpi/instrument.h"
#include "scpi/numeric_parameter.h"

namespace vortak::scpi {

namespace {

constexpr long long defaultFrequencyHz = 10'000'000;
constexpr long long longestDwellMs = 3'600'000;
// The number is the power of ten that brings the suffix to the stored unit, hertz here and
// milliseconds below, which is why S carries 3 and MS carries 0.
const std::vector<Suffix> hertzSuffixes = {{"HZ", 0}, {"KHZ", 3}, {"MHZ", 6}};
const std::vector<Suffix> secondSuffixes = {{"S", 3}, {"MS", 0}};

Reply answer(std::string text) { return {std::move(text), {}, false, false}; }

// Both ends are allowed values, in the unit the setting is stored in.
struct Bounds {
    long long lowest;
    long long highest;
    long long byDefault;
};

// A numeric parameter within the bounds, MINimum, MAXimum and DEFault
// standing for them; otherwise the error is reported.
std::optional<long long> valueWithin(Session& session, const std::string& text,
                                     const std::vector<Suffix>& suffixes, int bareScale,
                                     const Bounds& bounds)
{
    const NumericParameter value = readNumeric(text, suffixes, bareScale);
    if (value.error != 0) {
        session.report(value.error);
        return std::nullopt;
    }
    // A keyword returns its bound directly and skips the range test below, which applies to typed
    // numbers.
    switch (value.keyword) {
    case Keyword::Minimum:
        return bounds.lowest;
    case Keyword::Maximum:
        return bounds.highest;
    case Keyword::Default:
        return bounds.byDefault;
    case Keyword::None:
        break;
    }
    if (value.value < bounds.lowest || value.value > bounds.highest) {
        session.report(code::outOfRange);
        return std::nullopt;
    }
    return value.value;
}

// The unit's one parameter; otherwise the error is reported.
const std::string* onlyParameter(Session& session, const ProgramUnit& unit)
{
    // The pointer returned points into the unit's own parameter list, so it must not outlive the
    // unit. Null means an error has already been reported, and the caller just returns an empty
    // reply.
    if (unit.parameters.empty())
        session.report(code::missingParameter);
    else if (unit.parameters.size() > 1)
        session.report(code::parameterNotAllowed);
    return unit.parameters.size() == 1 ? &unit.parameters[0] : nullptr;
}

// Gives the position of the matching word in the list, so callers compare with numbers that depend
// on the order they wrote the words in.
std::optional<int> choiceOf(Session& session, const std::string& text,
                            const std::vector<std::string_view>& choices)
{
    const auto choice = readChoice(text, choices);
    if (!choice)
        session.report(code::invalidCharacterData);
    return choice;
}

} // namespace

Reply Instrument::runFrequency(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    // This query may carry MINimum, MAXimum or DEFault, so it has to leave before the check below
    // that refuses parameters.
    if (form.command == Command::Frequency && unit.query)
        return queryFrequency(session, unit);
    if (unit.query) {
        if (!unit.parameters.empty()) {
            session.report(code::parameterNotAllowed);
            return {};
        }
        switch (form.command) {
        case Command::FrequencyStart:
            return answer(std::to_string(settings.startHz));
        case Command::FrequencyStop:
            return answer(std::to_string(settings.stopHz));
        case Command::FrequencyStep:
            return answer(std::to_string(settings.stepHz));
        case Command::FrequencyMode:
            return answer(settings.sweepMode ? "SWE" : "CW");
        case Command::FrequencyResolution:
            return answer(settings.precise ? "PREC" : "GRID");
        default:
            return answer(std::to_string(settings.referenceHz));
        }
    }
    const std::string* text = onlyParameter(session, unit);
    if (!text)
        return {};
    // sweepStep works out each step from the live settings, while the step count is fixed when the
    // sweep starts. A change in between would shift the remaining steps, so settings are refused
    // here; the queries above still work during a sweep.
    if (sweeping()) {
        session.report(code::settingsConflict, "a sweep is running; ABORt first");
        return {};
    }
    if (form.command == Command::Frequency)
        return setFrequency(session, *text);
    // The limits follow the resolution and crystal in force now. Changing either later does not
    // recheck STARt and STOP, which is why initiate tests them again.
    const FrequencyLimits limits = frequencyLimits(settings.precise, settings.referenceHz);
    const Bounds frequencies{limits.lowestHz, limits.highestHz, defaultFrequencyHz};
    switch (form.command) {
    case Command::FrequencyStart:
        // On bad input valueWithin has reported the error and returns nothing, so value_or writes
        // the old setting back unchanged. The other numeric settings work the same way.
        settings.startHz =
            valueWithin(session, *text, hertzSuffixes, 0, frequencies).value_or(settings.startHz);
        break;
    case Command::FrequencyStop:
        settings.stopHz =
            valueWithin(session, *text, hertzSuffixes, 0, frequencies).value_or(settings.stopHz);
        break;
    case Command::FrequencyStep:
        // The least step is 1 Hz because initiate divides by it. The greatest is the width of the
        // range, 118000000 Hz on the grid.
        settings.stepHz = valueWithin(session, *text, hertzSuffixes, 0,
                                      {1, limits.highestHz - limits.lowestHz, defaults.stepHz})
                              .value_or(settings.stepHz);
        break;
    case Command::FrequencyMode:
        // Positions 0 and 1, CW and FIXed, both switch sweeping off; 2 is SWEep. An unknown word
        // leaves the mode alone.
        if (const auto mode = choiceOf(session, *text, {"CW", "FIXed", "SWEep"}))
            settings.sweepMode = *mode == 2;
        break;
    case Command::FrequencyResolution:
        if (const auto resolution = choiceOf(session, *text, {"GRID", "PRECise"}))
            settings.precise = *resolution == 1;
        break;
    default:
        // The word in the chip is not planned again for a new crystal value. queryFrequency and
        // the VCO condition bit do use the new value at once, so their answers can change without
        // a frame.
        settings.referenceHz =
            valueWithin(session, *text, hertzSuffixes, 0,
                        {lowestReferenceHz, highestReferenceHz, defaults.referenceHz})
                .value_or(settings.referenceHz);
    }
    return {};
}

Reply Instrument::setFrequency(Session& session, const std::string& text)
{
    const FrequencyLimits limits = frequencyLimits(settings.precise, settings.referenceHz);
    const auto hertz = valueWithin(session, text, hertzSuffixes, 0,
                                   {limits.lowestHz, limits.highestHz, defaultFrequencyHz});
    if (!hertz)
        return {};
    // Being inside the limits does not settle it: the planner can still return no word, so the
    // result is tested before use.
    const auto word = wordFor(settings.precise, *hertz, settings.referenceHz);
    if (!word) {
        session.report(code::outOfRange);
        return {};
    }
    // There is no return here, unlike the errors above: the client gets the warning and the frame
    // is still requested.
    if (!vcoInsideRange(*word, settings.referenceHz))
        session.report(code::vcoOutsideRange,
                       "VCO at " + vcoText(*word, settings.referenceHz) + "; the frame is sent");
    // chipWord is left alone at this point; frameDone sets it once the frame has gone out whole,
    // so a failed frame does not change what FREQ? answers.
    return {{}, FrameRequest{FrameKind::Apply, *word, false}, false, false};
}

Reply Instrument::queryFrequency(Session& session, const ProgramUnit& unit) const
{
    if (unit.parameters.size() > 1) {
        session.report(code::parameterNotAllowed);
        return {};
    }
    if (unit.parameters.size() == 1) {
        const FrequencyLimits limits = frequencyLimits(settings.precise, settings.referenceHz);
        const NumericParameter which = readNumeric(unit.parameters[0], hertzSuffixes);
        // A plain number has no meaning in this query. It and any misread text are reported as
        // -104, whatever code the reader gave.
        if (which.error != 0 || which.keyword == Keyword::None) {
            session.report(code::dataTypeError);
            return {};
        }
        return answer(std::to_string(which.keyword == Keyword::Minimum   ? limits.lowestHz
                                     : which.keyword == Keyword::Maximum ? limits.highestHz
                                                                         : defaultFrequencyHz));
    }
    if (!chipWord)
        return answer("9.91E+37"); // not a number: no word has been sent yet
    // Worked out from the word the chip holds, not from the frequency asked for, so the answer
    // shows the setting really reached and may differ from the request.
    return answer(hertzText(chipHz(*chipWord, settings.referenceHz)));
}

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
            // Also fine when no sweep runs, as resetting an empty optional does nothing. The chip
            // keeps the last word it took.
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
    // A number without a suffix is in seconds because of the bare scale of 3: 0.5 becomes 500 ms.
    // Zero is accepted.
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
    // STARt and STOP were within the limits when they were set, but the resolution or the crystal
    // may have changed since, and wordFor gives no word outside the limits.
    const FrequencyLimits limits = frequencyLimits(settings.precise, settings.referenceHz);
    const auto inside = [&](long long hz) {
        return hz >= limits.lowestHz && hz <= limits.highestHz;
    };
    if (!inside(settings.startHz) || !inside(settings.stopHz)) {
        session.report(code::settingsConflict, "STARt or STOP outside the frequency range");
        return {};
    }
    // The distance is taken without its sign, so a STOP below STARt sweeps downwards.
    const long long span = settings.stopHz > settings.startHz ? settings.stopHz - settings.startHz
                                                              : settings.startHz - settings.stopHz;
    // The extra one counts STARt itself: 10 to 20 MHz by 1 MHz is 11 steps. A step that does not
    // divide the span stops short of STOP: by 3 MHz it is 4 steps, 10, 13, 16 and 19 MHz. Equal
    // ends give one step.
    sweep = Sweep{0, span / settings.stepHz + 1};
    return {};
}

FrameRequest Instrument::sweepStep() const
{
    // Reckoned from the index, which frameDone advances, so calling this twice before then gives
    // the same frame. Going down from 20 MHz by 1 MHz, index 3 is 17 MHz. The caller must make
    // sure a sweep is running.
    const long long offset = sweep->next * settings.stepHz;
    const long long hertz =
        settings.stopHz >= settings.startHz ? settings.startHz + offset : settings.startHz - offset;
    return {FrameKind::Apply, *wordFor(settings.precise, hertz, settings.referenceHz), true};
}

Reply Instrument::save(Session& session, const std::string& text)
{
    const NumericParameter slot = readNumeric(text, {});
    // A keyword reads without an error of its own, so it is turned into -104 here.
    if (slot.error != 0 || slot.keyword != Keyword::None) {
        session.report(slot.error != 0 ? slot.error : code::dataTypeError);
        return {};
    }
    if (slot.value != 0) {
        session.report(code::outOfRange, "the board keeps one word: *SAV 0");
        return {};
    }
    if (sweeping()) {
        session.report(code::settingsConflict, "a sweep is running; ABORt first");
        return {};
    }
    if (!chipWord) {
        session.report(code::settingsConflict, "no frequency has been set yet");
        return {};
    }
    // Stores the last word the board took whole, not a frequency whose frame failed.
    return {{}, FrameRequest{FrameKind::Store, *chipWord, false}, false, false};
}

} // namespace vortak::scpi
