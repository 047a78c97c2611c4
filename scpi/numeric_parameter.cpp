/*
 * Turns the text of one parameter into a number, a keyword, the index of a choice or the contents
 * of a quoted string. A numeric parameter that starts with a letter can only be a keyword;
 * otherwise the decimal is read first, then the suffix, and scaling comes last so that rounding
 * happens once. Numeric failures come back as an error code, while the other readers answer with
 * an empty optional.
 */
#include "scpi/numeric_parameter.h"

#include <string>

#include "plan/decimal_number.h"
#include "scpi/error_queue.h"

namespace vortak::scpi {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += upperOf(c);
    return out;
}

constexpr int mostDigits = 18; // past 10^18 the number is out of any range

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

// The short form is what remains of the mnemonic without its lower-case letters: "MINimum" gives
// "MIN". So "MIN" and "MINIMUM" match and "MINI" does not; a word still holding lower-case letters
// matches neither form.
bool isFormOf(std::string_view word, std::string_view mnemonic)
{
    std::string shortForm;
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
    const auto reading = readDecimal(text, {.blanksAroundExponent = true});
    if (!reading)
        return {Keyword::None, 0, code::dataTypeError};
    text.remove_prefix(reading->length);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
        text.remove_prefix(1);
    int scale = bareScale;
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
        // The suffix's power replaces bareScale and is not added to it: with bareScale 6, "15" is
        // scaled by 10^6 but "15 KHZ" by 10^3.
        scale = found->powerOfTen;
    }
    const auto value = wholeNumber(reading->number, scale, Rounding::HalfAwayFromZero, mostDigits);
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

namespace vortak::scpi {

std::optional<std::string> readString(std::string_view text)
{
    if (text.size() < 2 || (text[0] != '"' && text[0] != '\'') || text.back() != text[0])
        return std::nullopt;
    const char quote = text[0];
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == quote) {
            // In 'a''b' the pair yields one quote and the text a'b; in 'a'' the second of the pair
            // is the closing quote itself, so the text is refused.
            if (text[i + 1] != quote || i + 2 == text.size())
                return std::nullopt; // a lone quote ends the string before its end
            ++i;
        }
        out += text[i];
    }
    return out;
}

} // namespace vortak::scpi
