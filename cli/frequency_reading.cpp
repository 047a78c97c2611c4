/*
 * Turns a frequency argument into a value that can be planned, or into the problem to show the
 * user. Both readers start with readKHzNumber and pass its problem on unchanged, then apply limits
 * of their own: fixed ones on the grid, those of the reference crystal for a precise request. A
 * result carries either a value or a problem text.
 */
#include "cli/frequency_reading.h"

#include <iostream>

#include "plan/frequency_entry.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

constexpr double lowestGridKHz = 2000;
constexpr double highestGridKHz = 120000;

} // namespace

Reading<GridRequest> readGridRequest(std::string_view text)
{
    const auto number = readKHzNumber(text, "a frequency");
    if (!number.value)
        return {{}, number.problem};
    const double kHz = number.value->kHz;
    // Written as a negated range test, so that a NaN, for which both comparisons are false, would
    // be refused too.
    if (!(kHz >= lowestGridKHz && kHz <= highestGridKHz))
        return {{}, std::string(text) + " kHz is outside 2000 to 120000 kHz"};
    return {GridRequest{kHz, frequencyAtPosition(sliderPositionFor(kHz))}, {}};
}

void noteOffGrid(std::string_view text, const GridRequest& request)
{
    if (request.offGrid())
        std::cerr << "vortak-cli: " << text << " kHz is off the 20 kHz grid; using "
                  << request.gridKHz << " kHz\n";
}

Reading<long long> readPreciseRequest(std::string_view text, long long referenceHz)
{
    const auto number = readKHzNumber(text, "a frequency");
    if (!number.value)
        return {{}, number.problem};
    const ReachableRange reachable = reachableRange(referenceHz);
    const auto hertz = number.value->hertz;
    // Without a whole number of Hz the reach is judged on the kHz value times 1000. Reach is
    // tested before fineness, so a number that fails both is reported as out of reach.
    const bool reached = hertz ? *hertz >= reachable.lowestHz && *hertz <= reachable.highestHz
                               : number.value->kHz * 1000 >= reachable.lowestHz &&
                                     number.value->kHz * 1000 <= reachable.highestHz;
    if (!reached)
        return {{},
                std::string(text) + " kHz is out of reach: from a " + kHzText(referenceHz) +
                    " kHz reference, with its VCO inside 55 to 400 MHz, the chip makes " +
                    kHzText(reachable.lowestHz) + " to " + kHzText(reachable.highestHz) + " kHz"};
    if (!hertz)
        return {{},
                std::string(text) +
                    " kHz is finer than 1 Hz: --precise takes kHz to three decimals"};
    return {hertz, {}};
}

} // namespace vortak::cli
