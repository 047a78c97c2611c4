/*
 * Turns a frequency in Hz into the word that sets it, and a word back into the frequencies it
 * gives. settingFor checks the limits, moves the request to the grid and then picks a planner;
 * chipHz and the VCO functions start from the word's dividers instead. Their results stay ratios
 * until hertzText rounds them for printing.
 */
#include "scpi/frequency_setting.h"

#include <algorithm>
#include <cstdio>

#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"

namespace vortak::scpi {

namespace {

constexpr long long gridLowestHz = 2'000'000;
constexpr long long gridHighestHz = 120'000'000;

// The VCO: 2 x Fref x (VDW + 8) / (RDW + 2).
Ratio vcoHz(const ProgrammingWord& word, long long referenceHz)
{
    const DividerWords words = dividerWordsOf(word);
    return {2 * referenceHz * (words.VDW + 8), words.RDW + 2};
}

} // namespace

FrequencyLimits frequencyLimits(bool precise, long long referenceHz)
{
    if (!precise)
        return {gridLowestHz, gridHighestHz};
    const ReachableRange range = reachableRange(referenceHz);
    // Precise resolution takes in at least the grid's range, so a frequency allowed on the grid is
    // within its limits too.
    return {std::min(range.lowestHz, gridLowestHz), std::max(range.highestHz, gridHighestHz)};
}

long long frequencySet(bool precise, long long hertz)
{
    if (precise)
        return hertz;
    return 1000LL * frequencyAtPosition(sliderPositionFor(static_cast<double>(hertz) / 1000));
}

std::optional<Setting> settingFor(bool precise, long long hertz, long long referenceHz)
{
    const FrequencyLimits limits = frequencyLimits(precise, referenceHz);
    if (hertz < limits.lowestHz || hertz > limits.highestHz)
        return std::nullopt;
    hertz = frequencySet(precise, hertz);
    if (!precise) {
        const int kHz = static_cast<int>(hertz / 1000);
        // The window's plan is for its own crystal; another crystal, or precise resolution, goes
        // to the planner below.
        if (referenceHz == defaultReferenceHz) {
            const auto plan = planFrequency(kHz);
            return plan ? std::optional(Setting{makeWord(*plan), hertz}) : std::nullopt;
        }
    }
    const auto words = planBeyondVcoRange(hertz, referenceHz);
    return words ? std::optional(Setting{makeWord(*words), hertz}) : std::nullopt;
}

Ratio chipHz(const ProgrammingWord& word, long long referenceHz)
{
    return clk2Hz(referenceHz, dividerWordsOf(word));
}

bool vcoInsideRange(const ProgrammingWord& word, long long referenceHz)
{
    const Ratio vco = vcoHz(word, referenceHz);
    // Multiplied out instead of divided, so the ends of the range are compared exactly and count
    // as inside.
    return vco.numerator >= lowestVcoHz * vco.denominator &&
           vco.numerator <= highestVcoHz * vco.denominator;
}

std::string vcoText(const ProgrammingWord& word, long long referenceHz)
{
    const Ratio vco = vcoHz(word, referenceHz);
    const Ratio kHz{vco.numerator, vco.denominator * 1000};
    return hertzText(kHz) + " kHz";
}

std::string hertzText(const Ratio& hertz)
{
    // Adds half before the integer division to round: 2/3 Hz gives (4000 + 3) / 6 = 667, printed
    // as 0.667. This holds for ratios that are not negative.
    const long long milli =
        (hertz.numerator * 1000 * 2 + hertz.denominator) / (2 * hertz.denominator);
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%03lld", milli / 1000, milli % 1000);
    return text;
}

std::string secondsText(long long milliseconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%03lld", milliseconds / 1000, milliseconds % 1000);
    return text;
}

} // namespace vortak::scpi
