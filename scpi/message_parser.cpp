/*
 * Cuts a program message into units at ";", and each unit into header mnemonics, a query mark and
 * parameters split at commas. Each call of next() takes one unit from the current position:
 * unitEnd finds where it stops, parseHeader takes the header off the front, and splitParameters
 * handles what is left. Any error moves the position to the end, so the units after a bad one are
 * never given out. Callers ask done() first, since next() with nothing left reports a syntax
 * error.
 */
#include "scpi/message_parser.h"

#include <algorithm>

#include "scpi/error_queue.h"

namespace vortak::scpi {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The tab is below 0x20 and comes in through isBlank. Bytes from 0x80 up fail whether char is
// signed or not.
bool isAllowed(char c) { return isBlank(c) || (c >= 0x20 && c <= 0x7e); }

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Where the unit that starts at `from` ends: the next ";" outside quotes, or
// the end. npos when a quote is left open.
std::size_t unitEnd(std::string_view text, std::size_t from)
{
    // The quote character that is open, or 0 outside quotes; the other kind inside it is plain
    // text. In A "x;y";B the unit ends at index 7, not at 4.
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: same result
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            return i;
        }
    }
    return quote != 0 ? std::string_view::npos : text.size();
}

ParsedUnit failure(int error, std::string_view detail) { return {{}, error, std::string(detail)}; }

// Splits the parameter text at the commas outside quotes.
bool splitParameters(std::string_view text, std::vector<std::string>& parameters)
{
    char quote = 0;
    std::size_t start = 0;
    // Runs one step past the end, where a comma is assumed, so the last parameter is closed like
    // the others. This needs balanced quotes, which next() has checked: inside an open quote that
    // comma would not count. An empty piece, as in "1,,2" or "1,", fails the whole text.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            const std::string_view one = trimmed(text.substr(start, i - start));
            if (one.empty())
                return false;
            parameters.emplace_back(one);
            start = i + 1;
        }
    }
    return true;
}

// The mnemonic at the front of `rest`, taken off it; empty when none stands there.
std::string_view takeMnemonic(std::string_view& rest)
{
    std::size_t length = 0;
    if (!rest.empty() && isLetter(rest[0]))
        while (length < rest.size() &&
               (isLetter(rest[length]) || isDigit(rest[length]) || rest[length] == '_'))
            ++length;
    const std::string_view mnemonic = rest.substr(0, length);
    rest.remove_prefix(length);
    return mnemonic;
}

ParsedUnit parseHeader(std::string_view unitText, std::string_view& rest)
{
    ParsedUnit parsed;
    ProgramUnit& unit = parsed.unit;
    rest = unitText;
    if (!rest.empty() && rest[0] == '*') {
        unit.common = true;
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest[0] == ':') {
        unit.rooted = true;
        rest.remove_prefix(1);
    }
    for (;;) {
        const std::string_view mnemonic = takeMnemonic(rest);
        if (mnemonic.empty())
            return failure(code::syntaxError, unitText.substr(0, 20));
        if (mnemonic.size() > longestMnemonic)
            return failure(code::headerTooLong, mnemonic.substr(0, 20));
        unit.nodes.push_back((unit.common ? "*" : "") + upper(mnemonic));
        // A common command has a single mnemonic, so "*IDN:X" leaves ":X" behind, which next()
        // refuses. Elsewhere a ":" must be followed by another mnemonic, and "FREQ:" is a syntax
        // error.
        if (unit.common || rest.empty() || rest[0] != ':')
            break;
        rest.remove_prefix(1);
    }
    // The mark has to touch the header: in "FREQ ?" it is left over and becomes a parameter.
    if (!rest.empty() && rest[0] == '?') {
        unit.query = true;
        rest.remove_prefix(1);
    }
    return parsed;
}

} // namespace

bool holdsQuery(std::string_view message)
{
    char quote = 0;
    for (const char c : message) {
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '?')
            return true;
    }
    return false;
}

// Skips the same characters as the start of next(), so a trailing ";" does not count as one more
// unit.
bool MessageParser::done() const
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(position), text.end(),
                       [](char c) { return isBlank(c) || c == ';'; });
}

ParsedUnit MessageParser::next()
{
    while (position < text.size() && (isBlank(text[position]) || text[position] == ';'))
        ++position;
    const std::string_view all(text);
    const std::size_t end = unitEnd(all, position);
    const std::string_view unitText =
        trimmed(all.substr(position, end == std::string_view::npos ? all.npos : end - position));
    // Left on the ";" itself, which the next call skips, or at the end when a quote is open.
    position = end == std::string_view::npos ? text.size() : end;
    const auto bad = std::find_if_not(unitText.begin(), unitText.end(), isAllowed);
    if (bad != unitText.end()) {
        position = text.size();
        return failure(code::invalidCharacter, {});
    }
    if (end == std::string_view::npos) {
        return failure(code::syntaxError, "unterminated string");
    }
    std::string_view rest;
    ParsedUnit parsed = parseHeader(unitText, rest);
    // The unit was trimmed, so whatever follows the header holds more than blanks. It must begin
    // with one: "FREQ=5" is refused.
    if (parsed.error == 0 && !rest.empty()) {
        if (!isBlank(rest[0]))
            parsed = failure(code::syntaxError, unitText.substr(0, 20));
        else if (!splitParameters(trimmed(rest), parsed.unit.parameters))
            parsed = failure(code::syntaxError, "empty parameter");
    }
    if (parsed.error != 0)
        position = text.size();
    return parsed;
}

} // namespace vortak::scpi
