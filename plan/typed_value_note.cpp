/*
 * Compares a typed text with the frequency it leads to and words the difference as one short note.
 * The text is read once for its number and once for what follows it, and the number goes to a
 * slider position and back to give the kHz really set. The cases run from no number, through
 * ignored text, to a changed value, and the first that fits decides the wording.
 */
#include "plan/typed_value_note.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "plan/frequency_entry.h"
#include "plan/number_text.h"

namespace vortak {

namespace {

// Long typed texts are quoted by their beginning; the note has to stay short.
constexpr std::size_t quotedLength = 12;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string quoted(std::string_view typed)
{
    if (typed.size() <= quotedLength)
        return "\"" + std::string(typed) + "\"";
    std::size_t cut = quotedLength;
    // typed[cut] is the first byte left out; while it is a continuation byte the cut lies inside a
    // character, so it moves back to that character's lead byte. The length test above keeps the
    // index valid.
    while (cut > 0 && isContinuationByte(typed[cut]))
        --cut; // never split a UTF-8 character
    return "\"" + std::string(typed.substr(0, cut)) + "…\"";
}

// The shortest text that reads back as the same double: 15, 86.42, 15020.5;
// numbers far beyond the slider's range in six figures: -1.79769e+308.
std::string numberText(double value)
{
    if (std::fabs(value) >= 1e9)
        return significantText(value, 6);
    // The shortest form of a double takes at most 24 characters, so 32 are enough.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

// Expects the rest with blanks already taken out, so "k Hz" passes as well as "KHZ". Both ends are
// given to std::equal, so a longer or shorter rest fails.
bool isUnitKHz(std::string_view rest)
{
    constexpr std::string_view unit = "khz";
    return std::equal(rest.begin(), rest.end(), unit.begin(), unit.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
    });
}

std::string whySet(double typedKHz, int setKHz)
{
    // The bounds come before the grid test because a value outside them differs from setKHz too:
    // 15 sets 2000 and must be called the lowest, not the nearest.
    if (typedKHz > highestTypedKHz)
        return ", the highest";
    if (typedKHz < frequencyAtPosition(lowestPosition))
        return ", the lowest";
    if (typedKHz != setKHz)
        return ", the nearest on the 20 kHz grid";
    return {};
}

} // namespace

std::string typedValueNote(std::string_view typed)
{
    const double value = readTypedNumber(typed);
    const int setKHz = frequencyAtPosition(sliderPositionFor(value));
    const std::string set = "; set " + std::to_string(setKHz) + " kHz" + whySet(value, setKHz);
    const std::string rest = textAfterTypedNumber(typed);
    const auto typedLength = static_cast<std::size_t>(
        std::count_if(typed.begin(), typed.end(), [](char c) { return !isBlank(c); }));
    // The rest is the whole text without blanks when no number was found, so equal lengths mean
    // just that. An empty or blank text has 0 on both sides and ends here too.
    if (rest.size() == typedLength)
        return "no number in " + quoted(typed) + set;
    const bool restIgnored = !rest.empty() && !isUnitKHz(rest);
    if (restIgnored)
        return "read " + numberText(value) + " from " + quoted(typed) + set;
    // Here nothing or a plain kHz follows the number, so "15020 kHz" gives no note.
    if (value != setKHz)
        return "read " + numberText(value) + set;
    return {};
}

} // namespace vortak
