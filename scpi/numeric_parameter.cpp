/*
 * Turns a parameter's text into a whole number in integer arithmetic, so no binary fraction can
 * blur it. Text that starts with a letter is looked up as a keyword; otherwise takeDecimal takes
 * digits and exponent off the front, what remains must name a suffix, and scaled() joins digits,
 * exponent and scale into one rounded value. Failures come back as a code in the result. Keywords
 * and readChoice both match through isFormOf.
 */
#include "scpi/numeric_parameter.h"

#include <algorithm>
#include <string>

#include "scpi/error_queue.h"

namespace vortak::scpi {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += upperOf(c);
    return out;
}

// A decimal number as read: its digits without leading zeros, and the power
// of ten of the last one.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

constexpr long farthestExponent = 100000; // past it the number is out of any range

// Reads the number at the front of `text`, taking it off; false when none stands there.
bool takeDecimal(std::string_view& text, Decimal& number)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number.negative = text[i++] == '-';
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !point)); ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        anyDigit = true;
        // Leading zeros are dropped, but those after the point still lower the exponent: "0.05"
        // becomes digits "5" with exponent -2. A zero leaves digits empty.
        if (!number.digits.empty() || text[i] != '0')
            number.digits += text[i];
        if (point)
            --number.exponent;
    }
    if (!anyDigit)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negative = text[j++] == '-';
        // An "E" with no digits after it is not an exponent; it stays in text and is then read as
        // a suffix.
        if (j < text.size() && isDigit(text[j])) {
            long power = 0;
            // Capped at each digit, so power * 10 + 9 stays within 1000009 and cannot overflow a
            // long however many digits come.
            for (; j < text.size() && isDigit(text[j]); ++j)
                power = std::min(farthestExponent, power * 10 + (text[j] - '0'));
            number.exponent += negative ? -power : power;
            i = j;
        }
    }
    text.remove_prefix(i);
    return true;
}

// The number times 10^scale, rounded to a whole one; empty past 10^18.
std::optional<long long> scaled(const Decimal& number, long scale)
{
    // How many digits stand before the point after scaling: "15.02" at scale 6 has digits "1502"
    // and exponent -2, so 4 - 2 + 6 = 8, giving 15020000.
    const long wholeDigits = static_cast<long>(number.digits.size()) + number.exponent + scale;
    // Below zero the value is under 0.1 and rounds to 0. Exactly zero must go on, since "0.5"
    // still rounds up to 1 below.
    if (number.digits.empty() || wholeDigits < 0)
        return 0;
    // Eighteen digits, even rounded up to 10^18, fit a long long.
    if (wholeDigits > 18)
        return std::nullopt;
    long long whole = 0;
    for (long i = 0; i < wholeDigits; ++i)
        whole =
            whole * 10 + (i < static_cast<long>(number.digits.size()) ? number.digits[i] - '0' : 0);
    // The first digit cut off decides alone. The sign is put on afterwards, so -2.5 becomes -3.
    if (wholeDigits < static_cast<long>(number.digits.size()) && number.digits[wholeDigits] >= '5')
        ++whole;
    return number.negative ? -whole : whole;
}

NumericParameter keywordParameter(std::string_view text)
{
    const std::string word = upper(text);
    if (isFormOf(word, "MINimum"))
        return {Keyword::Minimum, 0, 0};
    if (isFormOf(word, "MAXimum"))
        return {Keyword::Maximum, 0, 0};
    if (isFormOf(word, "DEFault"))
        return {Keyword::Default, 0, 0};
    return {Keyword::None, 0, code::dataTypeError};
}

} // namespace

bool isFormOf(std::string_view word, std::string_view mnemonic)
{
    std::string shortForm;
    // Everything but the lower-case letters makes the short form: "MINimum" gives "MIN". Forms in
    // between, such as "MINI", do not match.
    for (char c : mnemonic)
        if (!(c >= 'a' && c <= 'z'))
            shortForm += c;
    return word == upper(mnemonic) || word == shortForm;
}

NumericParameter readNumeric(std::string_view text, const std::vector<Suffix>& suffixes,
                             int bareScale)
{
    if (!text.empty() && isLetter(text[0]))
        return keywordParameter(text);
    Decimal number;
    if (!takeDecimal(text, number))
        return {Keyword::None, 0, code::dataTypeError};
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
        text.remove_prefix(1);
    // Holds only for a number without a suffix; a suffix replaces it and is not added to it.
    long scale = bareScale;
    if (!text.empty()) {
        if (suffixes.empty())
            return {Keyword::None, 0, code::suffixNotAllowed};
        const std::string suffix = upper(text);
        const Suffix* found = nullptr;
        for (const Suffix& s : suffixes)
            if (s.name == suffix)
                found = &s;
        if (!found)
            return {Keyword::None, 0, code::invalidSuffix};
        scale = found->powerOfTen;
    }
    const auto value = scaled(number, scale);
    if (!value)
        return {Keyword::None, 0, code::outOfRange};
    return {Keyword::None, *value, 0};
}

std::optional<int> readChoice(std::string_view text, const std::vector<std::string_view>& choices)
{
    const std::string word = upper(text);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (isFormOf(word, choices[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace vortak::scpi
