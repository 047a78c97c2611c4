#include "cli/frequency_reading.h"

#include <iostream>

#include "plan/decimal_number.h"
#include "plan/frequency_entry.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

constexpr double lowestGridKHz = 2000;
constexpr double highestGridKHz = 120000;
constexpr int mostHertzDigits = 15; // below 10^15 Hz, far beyond any request
constexpr int kHzInHertz = 3;       // the power of ten from kHz to Hz

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

Reading<KHzNumber> readKHzNumber(std::string_view argument, std::string_view what)
{
    const std::string_view text = argument.starts_with('+') ? argument.substr(1) : argument;
    if (text.starts_with('-'))
        return {{}, std::string(argument) + " kHz: " + std::string(what) + " must be positive"};
    // The whole argument is the number, its one sign already taken off.
    const auto reading = readDecimal(text);
    if (!reading || reading->length != text.size() || reading->number.signWritten)
        return {{},
                quoted(argument) + " is not a decimal number of kHz, such as 14318.18 or 1.5e4"};
    const DecimalNumber& number = reading->number;
    return {KHzNumber{nearestDouble(number),
                      wholeNumber(number, kHzInHertz, Rounding::Exact, mostHertzDigits)},
            {}};
}

Reading<GridRequest> readGridRequest(std::string_view text)
{
    const auto number = readKHzNumber(text, "a frequency");
    if (!number.value)
        return {{}, number.problem};
    const double kHz = number.value->kHz;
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

Reading<long long> readWholeHertz(std::string_view text, std::string_view what)
{
    const auto number = readKHzNumber(text, what);
    if (!number.value)
        return {{}, number.problem};
    if (!number.value->hertz)
        return {{},
                std::string(text) + " kHz: " + std::string(what) +
                    " is taken to 1 Hz, three decimals of kHz"};
    return {number.value->hertz, {}};
}

Reading<long long> readPreciseRequest(std::string_view text, long long referenceHz)
{
    const auto number = readKHzNumber(text, "a frequency");
    if (!number.value)
        return {{}, number.problem};
    const ReachableRange reachable = reachableRange(referenceHz);
    const auto hertz = number.value->hertz;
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
