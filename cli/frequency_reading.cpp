/*
 * Turns the frequencies typed on the command line into numbers, or into a problem that quotes the
 * argument. The text is first split into decimal digits and a power of ten, from which whole Hz
 * are worked out in integers, while the nearest double is read separately from the same text. The
 * grid reader needs only the double; the readers to 1 Hz use the exact integer, and so are free of
 * binary rounding. A reader passes on the problem of the step before it unchanged, and only
 * noteOffGrid prints.
 */
#include "cli/frequency_reading.h"

#include <charconv>
#include <iostream>
#include <limits>

#include "plan/frequency_entry.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

// The grid's ends are also written out in readGridRequest's message and in the help text, so a
// change here has to be made there too.
constexpr double lowestGridKHz = 2000;
constexpr double highestGridKHz = 120000;
// Fifteen digits also keep the sums in wholeHertz well inside a long long, which holds any number
// of eighteen digits.
constexpr int mostHertzDigits = 15; // below 10^15 Hz, far beyond any request

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives back the position it was given when no digit stands there, which is how partsOf notices an
// exponent without digits.
std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The parts of a number as "digits[.digits][e[+-]digits]", with at least one
// digit before the exponent; empty when the text is not one whole.
struct NumberParts {
    std::string digits;     // every digit of the mantissa, the point taken out
    long long exponent = 0; // of ten, the decimals counted in
    bool exponentTooLarge = false;
};

// 14318.18 becomes the digits 1431818 with exponent -2, and 1.5e4 becomes 15 with exponent -1 + 4
// = 3. Digits may be missing on one side of the point, so "5." and ".5" are numbers, but "." is
// not. Signs before the number are not taken; readKHzNumber deals with them first.
std::optional<NumberParts> partsOf(std::string_view text)
{
    NumberParts parts;
    const std::size_t wholeEnd = skipDigits(text, 0);
    parts.digits = std::string(text.substr(0, wholeEnd));
    std::size_t at = wholeEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t decimalsEnd = skipDigits(text, at + 1);
        parts.digits += text.substr(at + 1, decimalsEnd - at - 1);
        parts.exponent = -static_cast<long long>(decimalsEnd - at - 1);
        at = decimalsEnd;
    }
    if (parts.digits.empty())
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t digitsAt = at + 1;
        const bool negative = digitsAt < text.size() && text[digitsAt] == '-';
        if (digitsAt < text.size() && (text[digitsAt] == '-' || text[digitsAt] == '+'))
            ++digitsAt;
        const std::size_t end = skipDigits(text, digitsAt);
        if (end == digitsAt)
            return std::nullopt;
        long long exponent = 0;
        // Adding up stops once the exponent passes 1000, so a long run of digits can't overflow
        // it. The end was found beforehand, so the rest of the text is still checked.
        for (std::size_t i = digitsAt; i < end && !parts.exponentTooLarge; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            parts.exponentTooLarge = exponent > 1000;
        }
        parts.exponent += negative ? -exponent : exponent;
        at = end;
    }
    // Anything left over, such as a unit or a space, makes the whole text no number.
    if (at != text.size())
        return std::nullopt;
    return parts;
}

// The number in whole Hz, when it is one and below 10^15 Hz.
std::optional<long long> wholeHertz(const NumberParts& parts)
{
    if (parts.exponentTooLarge)
        return std::nullopt;
    std::string digits = parts.digits;
    long long shift = parts.exponent + 3; // kHz to Hz
    // Zeros typed after the third decimal don't make a number finer than 1 Hz: 8000.5000 starts as
    // 80005000 with shift -1, loses one zero and is 8000500 Hz. A shift still negative after this
    // means a real fraction of a Hz.
    while (shift < 0 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++shift;
    }
    // Leading zeros don't count towards the fifteen digits. A number of zeros alone is 0 Hz, and
    // is settled before the shift is tested.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    if (shift < 0 || static_cast<long long>(digits.size() - first) + shift > mostHertzDigits)
        return std::nullopt;
    long long hertz = 0;
    for (std::size_t i = first; i < digits.size(); ++i)
        hertz = hertz * 10 + (digits[i] - '0');
    for (long long i = 0; i < shift; ++i)
        hertz *= 10;
    return hertz;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

Reading<KHzNumber> readKHzNumber(std::string_view argument, std::string_view what)
{
    // std::from_chars takes no leading plus, so one is removed here; a second one is then refused
    // by partsOf.
    const std::string_view text = argument.starts_with('+') ? argument.substr(1) : argument;
    if (text.starts_with('-'))
        return {{}, std::string(argument) + " kHz: " + std::string(what) + " must be positive"};
    // This check comes before std::from_chars, which would also accept words such as "inf" and
    // "nan" and would stop quietly at trailing text.
    const auto parts = partsOf(text);
    if (!parts)
        return {{},
                quoted(argument) + " is not a decimal number of kHz, such as 14318.18 or 1.5e4"};
    double kHz = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kHz);
    if (error == std::errc::result_out_of_range)
        kHz = parts->exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return {KHzNumber{kHz, wholeHertz(*parts)}, {}};
}

Reading<GridRequest> readGridRequest(std::string_view text)
{
    const auto number = readKHzNumber(text, "a frequency");
    if (!number.value)
        return {{}, number.problem};
    const double kHz = number.value->kHz;
    // The range is tested on the number as typed, before it is moved to the grid, so 1999.9 is
    // refused rather than rounded up to 2000. An infinite value fails the test as well.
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
    // Zero passes, since the optional then holds 0 rather than being empty. 0.0005 kHz is half a
    // Hz and is refused.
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
    // Without whole Hz the double decides, and reach is tested before fineness. So 1e20, which is
    // too large for wholeHertz, is reported as out of reach and not as finer than 1 Hz.
    const bool reached = hertz ? *hertz >= reachable.lowestHz && *hertz <= reachable.highestHz
                               : number.value->kHz * 1000 >= reachable.lowestHz &&
                                     number.value->kHz * 1000 <= reachable.highestHz;
    if (!reached)
        return {{},
                std::string(text) + " kHz is out of reach: from a " + kHzText(referenceHz) +
                    " kHz reference, with its VCO inside 55 to 400 MHz, the chip makes " +
                    kHzText(reachable.lowestHz) + " to " + kHzText(reachable.highestHz) + " kHz"};
    // 14318.1805 kHz is within reach from a 20000 kHz reference, but is 14318180.5 Hz, so it ends
    // here.
    if (!hertz)
        return {{},
                std::string(text) +
                    " kHz is finer than 1 Hz: --precise takes kHz to three decimals"};
    return {hertz, {}};
}

} // namespace vortak::cli
