/*
 * Reads a number from the start of typed text and turns a frequency into the nearest slider
 * position. readTypedNumber and textAfterTypedNumber strip blanks and scan in the same way, so the
 * number and the rest always meet at the same character. Text without a number reads as 0 and is
 * returned whole as the rest.
 */
#include "plan/frequency_entry.h"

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
};

// Takes the longest number at the start of s: "1.5e3kHz" gives "1.5e3", and "." gives none. The
// body is a view into s, so the caller's string must outlive the token.
NumberToken scanNumber(std::string_view s)
{
    NumberToken token;
    std::size_t i = 0;
    // The sign stays out of the body because from_chars accepts no leading plus.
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
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        const std::size_t exponentEnd = skipDigits(s, e);
        // An e without digits after it is not part of the number: "12e" gives "12" and leaves the
        // "e" to the text that follows.
        if (exponentEnd > e)
            i = exponentEnd;
    }
    token.body = s.substr(start, i - start);
    return token;
}

// The exponent's value, held within ±2^40 so that any digit count added to it
// keeps its sign.
long long exponentOf(std::string_view exponent)
{
    constexpr long long limit = 1LL << 40;
    const bool negative = !exponent.empty() && exponent.front() == '-';
    long long value = 0;
    for (const char c : exponent)
        if (isDigit(c))
            value = std::min(limit, value * 10 + (c - '0'));
    return negative ? -value : value;
}

// Whether a non-zero number in plain decimal notation, such as "0.0012e5", is
// at least 1: its first significant digit, moved by the exponent, stands
// before the decimal point.
bool isAtLeastOne(std::string_view body)
{
    const std::size_t e = body.find_first_of("eE");
    const std::string_view mantissa = body.substr(0, e);
    const long long exponent = e == std::string_view::npos ? 0 : exponentOf(body.substr(e + 1));
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    const long long placesBeforePoint =
        static_cast<long long>(point) - static_cast<long long>(first);
    // placesBeforePoint > 0: the digit stands that many places before the point.
    return placesBeforePoint + exponent > 0;
}

double magnitude(const NumberToken& token)
{
    double value = 0;
    const char* first = token.body.data();
    const char* last = first + token.body.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars reports too large and too small alike and leaves value untouched, so the text
    // decides. "1e400" has 1 + 400 > 0 and becomes the largest double; "1e-400" has 1 - 400 < 0
    // and becomes 0.
    if (error == std::errc::result_out_of_range)
        return isAtLeastOne(token.body) ? std::numeric_limits<double>::max() : 0.0;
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

std::string textAfterTypedNumber(std::string_view text)
{
    const std::string compact = withoutBlanks(text);
    const NumberToken token = scanNumber(compact);
    if (token.body.empty())
        return compact;
    // Measured from the start of compact, so a sign before the body is counted: "-5kHz" gives 1 +
    // 1 = 2, leaving "kHz".
    const auto end =
        static_cast<std::size_t>(token.body.data() - compact.data()) + token.body.size();
    return compact.substr(end);
}

int sliderPositionFor(double typedKHz)
{
    // NaN would pass through both clamp and floor, and converting it to int is undefined.
    if (std::isnan(typedKHz))
        return lowestPosition;
    // Bounded before the conversion to int, which is undefined for values an int cannot hold; a
    // typed number can be as large as the largest double.
    const double bounded = std::clamp(typedKHz, -highestTypedKHz, highestTypedKHz);
    const double quotient = bounded / kHzPerPosition;
    const double below = std::floor(quotient);
    const double fraction = quotient - below;
    const bool belowIsEven = std::fmod(below, 2.0) == 0.0;
    // Rounds to the nearest position, and halves to the even one: 2.5 gives 2, 3.5 gives 4, and
    // -2.5, with -3 below it, gives -2.
    const bool roundUp = fraction > 0.5 || (fraction == 0.5 && !belowIsEven);
    const int nearest = static_cast<int>(below) + (roundUp ? 1 : 0);
    return std::clamp(nearest, lowestPosition, highestPosition);
}

} // namespace vortak
