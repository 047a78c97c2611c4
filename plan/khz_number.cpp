#include "plan/khz_number.h"

#include <string>

#include "plan/decimal_number.h"

namespace vortak {

namespace {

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

} // namespace vortak
