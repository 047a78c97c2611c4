// The frequency and crystal commands of the instrument.
#include "scpi/command_support.h"
#include "scpi/frequency_setting.h"

namespace vortak::scpi {

namespace {

constexpr long long defaultFrequencyHz = 10'000'000;

} // namespace

// Queries are answered first, so they work during a sweep; settings must pass the sweep check
// below. FREQuency itself goes to its own methods, because it sends a frame and its query takes a
// parameter, while the other settings here change stored values or the crystal and send nothing.
Reply Instrument::runFrequency(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    if (form.command == Command::Frequency && unit.query)
        return queryFrequency(session, unit);
    if (unit.query) {
        if (!unit.parameters.empty()) {
            session.report(code::parameterNotAllowed);
            return {};
        }
        switch (form.command) {
        case Command::FrequencyOutput:
            return queryOutput();
        case Command::FrequencyStart:
            return answer(std::to_string(settings.startHz));
        case Command::FrequencyStop:
            return answer(std::to_string(settings.stopHz));
        case Command::FrequencyStep:
            return answer(std::to_string(settings.stepHz));
        case Command::FrequencyMode:
            // FIXed and CW are the same mode, so a client that set FIX reads CW back.
            return answer(settings.mode == Mode::Sweep  ? "SWE"
                          : settings.mode == Mode::List ? "LIST"
                                                        : "CW");
        case Command::FrequencyResolution:
            return answer(settings.precise ? "PREC" : "GRID");
        default:
            return answer(std::to_string(referenceHz));
        }
    }
    const std::string* text = onlyParameter(session, unit);
    if (!text)
        return {};
    if (sweeping()) {
        session.report(code::settingsConflict, sweepRunning);
        return {};
    }
    if (form.command == Command::Frequency)
        return setFrequency(session, *text);
    // The limits follow the resolution and crystal in force now: 2000000 to 120000000 Hz on the
    // grid, at least that span in precise resolution.
    const FrequencyLimits limits = frequencyLimits(settings.precise, referenceHz);
    const Bounds frequencies{limits.lowestHz, limits.highestHz, defaultFrequencyHz};
    switch (form.command) {
    case Command::FrequencyStart:
        // A refused value comes back empty, and value_or then keeps the present start. Start and
        // stop are not compared here, so they can be set in either order.
        settings.startHz =
            valueWithin(session, *text, hertzSuffixes, 0, frequencies).value_or(settings.startHz);
        break;
    case Command::FrequencyStop:
        settings.stopHz =
            valueWithin(session, *text, hertzSuffixes, 0, frequencies).value_or(settings.stopHz);
        break;
    case Command::FrequencyStep:
        // A step can be as wide as the whole range: on the grid 120000000 - 2000000 = 118000000
        // Hz.
        settings.stepHz = valueWithin(session, *text, hertzSuffixes, 0,
                                      {1, limits.highestHz - limits.lowestHz, defaults.stepHz})
                              .value_or(settings.stepHz);
        break;
    case Command::FrequencyMode:
        // choiceOf gives the place in the list, so CW (0) and FIXed (1) both become Fixed;
        // reordering the names would change the numbers tested here.
        if (const auto mode = choiceOf(session, *text, {"CW", "FIXed", "SWEep", "LIST"}))
            settings.mode = *mode == 2 ? Mode::Sweep : *mode == 3 ? Mode::List : Mode::Fixed;
        break;
    case Command::FrequencyResolution:
        if (const auto resolution = choiceOf(session, *text, {"GRID", "PRECise"}))
            settings.precise = *resolution == 1;
        break;
    default:
        return setReference(session, *text);
    }
    return {};
}

// The board's crystal, kept for the board first: a crystal that could not be
// kept is not used either. DEFault takes the board's kept crystal out and
// gives back the one --ref gave (20000 kHz without it).
Reply Instrument::setReference(Session& session, const std::string& text)
{
    const auto hertz = valueWithin(session, text, hertzSuffixes, 0,
                                   {lowestReferenceHz, highestReferenceHz, defaultReferenceHz});
    if (!hertz)
        return {};
    // valueWithin has already turned DEFault into a number, so the text is read again to tell it
    // from that same number typed out, which is to be kept for the board.
    const bool byDefault = readNumeric(text, hertzSuffixes).keyword == Keyword::Default;
    if (const auto problem = store.keepCrystal(byDefault ? std::nullopt : hertz)) {
        session.report(code::massStorageError,
                       "the crystal is not kept, nor used: " + problem->why);
        return {};
    }
    // No frame goes out, so the chip keeps its word: FREQ? still gives the frequency set, while
    // FREQ:OUTP? and the VCO condition are now worked out with the new crystal.
    referenceHz = *hertz;
    return {};
}

// SYSTem:BOARd:CRYStal?: the crystal kept for the board now, as
// vortak-cli reference keeps it; 9.91E+37 when none is.
Reply Instrument::keptCrystal(Session& session)
{
    const CrystalRead read = store.crystal();
    if (read.problem) {
        session.report(code::massStorageError, read.problem->why);
        return {};
    }
    return answer(read.hertz ? std::to_string(*read.hertz) : std::string(notANumber));
}

Reply Instrument::setFrequency(Session& session, const std::string& text)
{
    const FrequencyLimits limits = frequencyLimits(settings.precise, referenceHz);
    const auto hertz = valueWithin(session, text, hertzSuffixes, 0,
                                   {limits.lowestHz, limits.highestHz, defaultFrequencyHz});
    if (!hertz)
        return {};
    return applyFrequency(session, *hertz, settings.precise);
}

// The apply frame for a frequency within the resolution's limits.
Reply Instrument::applyFrequency(Session& session, long long hertz, bool precise)
{
    // setting->hertz can differ from hertz: on the grid 10007000 becomes 10000000. It travels in
    // the frame and comes back in frameDone, where it becomes what FREQ? answers.
    const auto setting = settingFor(precise, hertz, referenceHz);
    if (!setting) {
        session.report(code::outOfRange);
        return {};
    }
    // Code 100 sets no event status bit and is no command error, so the message goes on after it.
    if (!vcoInsideRange(setting->word, referenceHz)) // as the window warns, and sends
        session.report(code::vcoOutsideRange,
                       "VCO at " + vcoText(setting->word, referenceHz) + "; the frame is sent");
    return sendFrame({FrameKind::Apply, setting->word, false, setting->hertz, precise});
}

Reply Instrument::queryFrequency(Session& session, const ProgramUnit& unit) const
{
    if (unit.parameters.size() > 1) {
        session.report(code::parameterNotAllowed);
        return {};
    }
    if (unit.parameters.size() == 1) {
        const FrequencyLimits limits = frequencyLimits(settings.precise, referenceHz);
        const NumericParameter which = readNumeric(unit.parameters[0], hertzSuffixes);
        // A plain number is refused: the parameter names a limit or the default, as in FREQ? MAX.
        if (which.error != 0 || which.keyword == Keyword::None) {
            session.report(code::dataTypeError);
            return {};
        }
        return answer(std::to_string(which.keyword == Keyword::Minimum   ? limits.lowestHz
                                     : which.keyword == Keyword::Maximum ? limits.highestHz
                                                                         : defaultFrequencyHz));
    }
    if (!chipWord)
        return answer(notANumber);
    // The frequency set with the last whole apply frame, not one still being sent and not what the
    // chip's dividers make of it.
    return answer(std::to_string(chipWordHz));
}

// What the chip makes of its word with the board's crystal, to the mHz.
Reply Instrument::queryOutput() const
{
    if (!chipWord)
        return answer(notANumber);
    return answer(hertzText(chipHz(*chipWord, referenceHz)));
}

} // namespace vortak::scpi
