/*
 * Doubles go through one helper that lends std::to_chars a stack buffer and copies the result out,
 * while the whole-Hz and padding functions work on integers and strings alone, so no rounding
 * enters there.
 */
#include "plan/number_text.h"

#include <charconv>
#include <cstdlib>

namespace vortak {

namespace {

// Room for every double written without an exponent (309 digits and more).
constexpr std::size_t longestText = 400;

template <typename... Format> std::string written(double value, Format... format)
{
    char text[longestText];
    const auto end = std::to_chars(text, text + sizeof text, value, format...).ptr;
    // to_chars writes no terminating null, so the returned end pointer is what bounds the text.
    return std::string(text, end);
}

} // namespace

std::string fixedText(double value, int decimals)
{
    return written(value, std::chars_format::fixed, decimals);
}

std::string signedFixedText(double value, int decimals)
{
    const std::string text = fixedText(value, decimals);
    // The sign is read off the text, not the value: -0.0001 at three decimals stays "-0.000"
    // instead of becoming "+-0.000".
    return text.starts_with('-') ? text : "+" + text;
}

std::string shortestText(double value) { return written(value, std::chars_format::fixed); }

std::string significantText(double value, int digits)
{
    return written(value, std::chars_format::general, digits);
}

std::string kHzText(long long hertz)
{
    // Taken apart first, since -500 Hz has the whole part 0, which would lose the sign of "-0.5".
    const std::string sign = hertz < 0 ? "-" : "";
    const long long magnitude = std::llabs(hertz);
    // Adding 1000 keeps leading zeros: 5020 Hz leaves 20, 1020 gives "020", trimmed to "02", and
    // the result is "5.02".
    std::string decimals = std::to_string(1000 + magnitude % 1000).substr(1);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    const std::string whole = sign + std::to_string(magnitude / 1000);
    return decimals.empty() ? whole : whole + "." + decimals;
}

std::string rightAligned(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace vortak
