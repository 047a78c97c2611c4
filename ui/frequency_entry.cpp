/*
 * Turns typed text into a number, and a number of kHz into a slider position. readTypedNumber
 * drops the blanks, has scanNumber split off the sign and the longest leading number, and lets
 * magnitude convert that; whatever follows the number is ignored, and text without one reads as 0.
 * sliderPositionFor rounds first and clamps last, so its result stays within the slider's
 * positions.
 */
#include "ui/frequency_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vortak {

namespace {

std::string withoutBlanks(std::string_view text)
{
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char c) { return c != ' ' && c != '\t'; });
    return kept;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

struct NumberToken {
    bool negative = false;
    std::string_view body; // unsigned mantissa and exponent, empty if none
    bool negativeExponent = false;
};

// An exponent counts only when digits follow it: "12e+" gives the body "12", "1.5e3x" gives
// "1.5e3". A lone sign or dot leaves the body empty. The body points into s, so those characters
// must outlive the token.
NumberToken scanNumber(std::string_view s)
{
    NumberToken token;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        token.negative = s[i++] == '-';
    const std::size_t start = i;
    i = skipDigits(s, i);
    bool hasDigits = i > start;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction = i + 1;
        i = skipDigits(s, fraction);
        hasDigits = hasDigits || i > fraction;
    }
    if (!hasDigits)
        return token;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t e = i + 1;
        const bool exponentSign = e < s.size() && (s[e] == '+' || s[e] == '-');
        token.negativeExponent = exponentSign && s[e] == '-';
        e += exponentSign ? 1 : 0;
        const std::size_t exponentEnd = skipDigits(s, e);
        if (exponentEnd > e)
            i = exponentEnd;
    }
    token.body = s.substr(start, i - start);
    return token;
}

double magnitude(const NumberToken& token)
{
    double value = 0;
    const char* first = token.body.data();
    const char* last = first + token.body.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars leaves value untouched when the number is out of range, so the exponent's sign
    // decides: 1e-999 becomes 0, 1e999 the largest double.
    if (error == std::errc::result_out_of_range)
        return token.negativeExponent ? 0.0 : std::numeric_limits<double>::max();
    return end == first ? 0.0 : value;
}

} // namespace

int frequencyAtPosition(int position) { return position * 5 * 4; }

double readTypedNumber(std::string_view text)
{
    const std::string compact = withoutBlanks(text);
    const NumberToken token = scanNumber(compact);
    if (token.body.empty())
        return 0;
    const double value = magnitude(token);
    return token.negative ? -value : value;
}

int sliderPositionFor(double typedKHz)
{
    // Bounded before the division, because a huge typed number would not fit the cast to int
    // below.
    const double bounded = std::clamp(typedKHz, -highestTypedKHz, highestTypedKHz);
    const double quotient = bounded / kHzPerPosition;
    const double below = std::floor(quotient);
    const double fraction = quotient - below;
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has the odd floor
    // -3, so it gives -2.
    const bool belowIsEven = std::fmod(below, 2.0) == 0.0;
    const bool roundUp = fraction > 0.5 || (fraction == 0.5 && !belowIsEven);
    const int nearest = static_cast<int>(below) + (roundUp ? 1 : 0);
    return std::clamp(nearest, lowestPosition, highestPosition);
}

} // namespace vortak
