/*
 * Reads decimal text into a sign, a digit string and a power of ten, then converts that to a
 * double or a scaled whole number. readDecimal takes the mantissa itself and leaves the rest to
 * readExponent. Both converters work from the kept digits, so a whole number never passes through
 * a double. An empty digit string stands for zero throughout.
 */
#include "plan/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vortak {

namespace {

constexpr long long farthestExponent = 1'000'000'000; // far past any double or whole number

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view text, std::size_t at, bool allowed)
{
    while (allowed && at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// The exponent after the mantissa, from `at`: where it ends and its value;
// the end is `at` when none stands there.
std::size_t readExponent(std::string_view text, std::size_t at, DecimalSyntax syntax,
                         long long& exponent)
{
    std::size_t i = skipBlanks(text, at, syntax.blanksAroundExponent);
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E'))
        return at;
    i = skipBlanks(text, i + 1, syntax.blanksAroundExponent);
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Returning `at` gives back the letter, the sign and any blanks skipped, so "5e+" reads as 5
    // with length 1.
    if (i >= text.size() || !isDigit(text[i]))
        return at;
    long long value = 0;
    // Capping at each step keeps the next value * 10 within long long, however many digits follow.
    for (; i < text.size() && isDigit(text[i]); ++i)
        value = std::min(farthestExponent, value * 10 + (text[i] - '0'));
    exponent = negative ? -value : value;
    return i;
}

} // namespace

std::optional<DecimalReading> readDecimal(std::string_view text, DecimalSyntax syntax)
{
    DecimalReading reading;
    DecimalNumber& number = reading.number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.signWritten = true;
        number.negative = text[i++] == '-';
    }
    bool anyDigit = false;
    bool point = false;
    long long decimals = 0;
    for (; i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !point)); ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        anyDigit = true;
        // Leading zeros are dropped here but still counted as decimals below: "0.05" gives digits
        // "5" and exponent -2.
        if (!number.digits.empty() || text[i] != '0')
            number.digits += text[i];
        if (point)
            ++decimals;
    }
    if (!anyDigit)
        return std::nullopt;
    long long exponent = 0;
    reading.length = readExponent(text, i, syntax, exponent);
    number.exponent = std::clamp(exponent - decimals, -farthestExponent, farthestExponent);
    return reading;
}

double nearestDouble(const DecimalNumber& number)
{
    if (number.digits.empty())
        return number.negative ? -0.0 : 0.0;
    const std::string text = number.digits + "e" + std::to_string(number.exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error, so the place of the
        // first digit decides: 1e400 gives 1 + 400, above 0, and 1e-400 gives 1 - 400, below it.
        const bool large = static_cast<long long>(number.digits.size()) + number.exponent > 0;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return number.negative ? -value : value;
}

std::optional<long long> wholeNumber(const DecimalNumber& number, int scale, Rounding rounding,
                                     int mostDigits)
{
    if (number.digits.empty())
        return 0;
    const auto count = static_cast<long long>(number.digits.size());
    // The digits standing before the decimal point after scaling: "8000.5" is digits "80005" with
    // exponent -1, so at scale 0 this is 5 - 1 = 4 and the fraction is "5". With mostDigits up to
    // 18 the loop below cannot overflow.
    const long long wholeDigits = count + number.exponent + scale;
    if (wholeDigits > mostDigits)
        return std::nullopt;
    const std::size_t kept = static_cast<std::size_t>(std::clamp(wholeDigits, 0LL, count));
    const std::string_view fraction = std::string_view(number.digits).substr(kept);
    if (rounding == Rounding::Exact && fraction.find_first_not_of('0') != fraction.npos)
        return std::nullopt;
    long long whole = 0;
    for (long long i = 0; i < wholeDigits; ++i)
        whole = whole * 10 + (i < count ? number.digits[static_cast<std::size_t>(i)] - '0' : 0);
    // A negative wholeDigits means zeros stand between the point and the first digit: at scale 0,
    // 0.05 gives -1 and its 5 must not round up, while 0.5 gives 0 and becomes 1.
    if (rounding == Rounding::HalfAwayFromZero && !fraction.empty() && wholeDigits >= 0 &&
        fraction.front() >= '5')
        ++whole;
    return number.negative ? -whole : whole;
}

} // namespace vortak
