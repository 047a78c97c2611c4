/*
 * Numbers become characters in a local buffer and are added to the end of a string. The append
 * functions work on the caller's string, and the functions that return a number's text run the
 * same steps on an empty one. The kHz form uses whole-number arithmetic alone, so no rounding
 * enters it.
 */
#include "plan/number_text.h"

#include <charconv>
#include <cstdlib>

namespace vortak {

namespace {

// Room for every double written without an exponent (309 digits and more).
constexpr std::size_t longestText = 400;

template <typename Number, typename... Format>
void append(std::string& out, Number value, Format... format)
{
    char text[longestText];
    const auto end = std::to_chars(text, text + sizeof text, value, format...).ptr;
    out.append(text, end);
}

template <typename... Format> std::string written(double value, Format... format)
{
    std::string text;
    append(text, value, format...);
    return text;
}

} // namespace

void appendFixed(std::string& out, double value, int decimals)
{
    append(out, value, std::chars_format::fixed, decimals);
}

void appendSignedFixed(std::string& out, double value, int decimals)
{
    // The string may already hold other text, so the sign is looked for where this number starts.
    // A small negative that rounds to zero keeps its minus, as in -0.000, and gets no plus.
    const std::size_t start = out.size();
    appendFixed(out, value, decimals);
    if (out[start] != '-')
        out.insert(start, 1, '+');
}

void appendShortest(std::string& out, double value)
{
    append(out, value, std::chars_format::fixed);
}

void appendWhole(std::string& out, long long value) { append(out, value); }

void appendKHz(std::string& out, long long hertz)
{
    // The sign is written apart from the digits: -500 Hz has 0 whole kHz, which could not carry
    // it, and becomes -0.5.
    if (hertz < 0)
        out += '-';
    const long long magnitude = std::llabs(hertz);
    appendWhole(out, magnitude / 1000);
    long long decimals = magnitude % 1000;
    if (decimals == 0)
        return;
    // Counts the decimal places left once trailing zeros are dropped; decimals is not 0 here, so
    // the loop ends.
    int digits = 3;
    for (; decimals % 10 == 0; decimals /= 10)
        --digits;
    out += '.';
    const std::size_t start = out.size();
    appendWhole(out, decimals);
    // Puts back the leading zeros that a whole number loses: 5050 Hz leaves decimals 5 and digits
    // 2, so one zero goes in and the text is 5.05.
    out.insert(start, static_cast<std::size_t>(digits) - (out.size() - start), '0');
}

void alignRight(std::string& out, std::size_t start, std::size_t width)
{
    const std::size_t written = out.size() - start;
    if (written < width)
        out.insert(start, width - written, ' ');
}

std::string fixedText(double value, int decimals)
{
    return written(value, std::chars_format::fixed, decimals);
}

std::string signedFixedText(double value, int decimals)
{
    std::string text;
    appendSignedFixed(text, value, decimals);
    return text;
}

std::string shortestText(double value) { return written(value, std::chars_format::fixed); }

std::string significantText(double value, int digits)
{
    return written(value, std::chars_format::general, digits);
}

std::string kHzText(long long hertz)
{
    std::string text;
    appendKHz(text, hertz);
    return text;
}

std::string rightAligned(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace vortak
