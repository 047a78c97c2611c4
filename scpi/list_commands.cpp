// The frequency list: its points, their dwells, and its run, every frame
// planned before the first goes out.
#include "scpi/command_support.h"
#include "scpi/frequency_setting.h"

namespace vortak::scpi {

namespace {

// Each point is planned when the list starts, on the server's one thread:
// a bound keeps that, and the message that sets them, short.
constexpr std::size_t mostPoints = 1000;

template <class Text> std::string joined(const std::vector<long long>& values, Text text)
{
    std::string all;
    for (const long long value : values)
        all += (all.empty() ? "" : ",") + text(value);
    return all;
}

std::string wholeText(long long value) { return std::to_string(value); }

} // namespace

Reply Instrument::runList(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    if (unit.query) {
        if (!parameterCount(session, unit, 0))
            return {};
        switch (form.command) {
        case Command::ListFrequency:
            return answer(joined(settings.listHz, wholeText));
        case Command::ListFrequencyPoints:
            return answer(static_cast<long long>(settings.listHz.size()));
        case Command::ListDwell:
            return answer(joined(settings.listDwellMs, secondsText));
        default:
            return answer(static_cast<long long>(settings.listDwellMs.size()));
        }
    }
    if (unit.parameters.empty()) {
        session.report(code::missingParameter);
        return {};
    }
    if (unit.parameters.size() > mostPoints) {
        session.report(code::tooMuchData, "at most " + std::to_string(mostPoints) + " points");
        return {};
    }
    if (sweeping()) {
        session.report(code::settingsConflict, sweepRunning);
        return {};
    }
    const bool frequencies = form.command == Command::ListFrequency;
    const FrequencyLimits limits = frequencyLimits(settings.precise, referenceHz);
    const Bounds bounds = frequencies ? Bounds{limits.lowestHz, limits.highestHz, 10'000'000}
                                      : Bounds{0, longestDwellMs, defaults.dwellMs};
    std::vector<long long> values;
    for (const std::string& text : unit.parameters) {
        const auto value = frequencies ? valueWithin(session, text, hertzSuffixes, 0, bounds)
                                       : valueWithin(session, text, secondSuffixes, 3, bounds);
        if (!value)
            return {}; // the list as it was: none of these is taken
        values.push_back(frequencies ? frequencySet(settings.precise, *value) : *value);
    }
    (frequencies ? settings.listHz : settings.listDwellMs) = std::move(values);
    return {};
}

// Plans every point, then runs the list.
Reply Instrument::startList(Session& session)
{
    const std::size_t points = settings.listHz.size();
    const std::size_t dwells = settings.listDwellMs.size();
    if (points == 0) {
        session.report(code::settingsConflict, "LIST:FREQ is empty");
        return {};
    }
    if (dwells != 1 && dwells != points) {
        session.report(code::settingsConflict, "LIST:DWEL has " + std::to_string(dwells) +
                                                   " values for " + std::to_string(points) +
                                                   " frequencies: give one, or one each");
        return {};
    }
    std::vector<FrameRequest> frames;
    std::string outside; // the points whose VCO runs outside its range
    for (std::size_t i = 0; i < points; ++i) {
        // LIST:FREQuency took each point within the limits, which are the
        // window's range in both resolutions and from every crystal.
        const Setting setting = *settingFor(settings.precise, settings.listHz[i], referenceHz);
        if (!vcoInsideRange(setting.word, referenceHz))
            outside += (outside.empty() ? "" : ",") + std::to_string(i + 1);
        frames.push_back({FrameKind::Apply, setting.word, true, setting.hertz, settings.precise});
    }
    if (!outside.empty()) // as a single frequency warns, and sends
        session.report(code::vcoOutsideRange, "points " + outside + "; the frames are sent");
    sweep = Sweep{0, static_cast<long long>(points), std::move(frames)};
    return {};
}

} // namespace vortak::scpi
