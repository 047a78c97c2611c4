/*
 * Turns argument text into checked values: bytes, programming words, a reference in hertz and a
 * dwell in ms. Parsing and refusing are kept apart for bytes and dwells: byteValue and dwellValue
 * judge the text silently, and readByte and readDwell call them and add the message. An empty
 * result therefore means the reason has been given only when it comes from a reading function. The
 * two tests at the end look at the shape of an argument and parse nothing.
 */
#include "cli/arguments.h"

#include <charconv>
#include <iostream>

#include "cli/frequency_reading.h"
#include "cli/refusal.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

constexpr int highestDwellMs = 24 * 60 * 60 * 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True for empty text too, so callers check the length themselves.
bool allDigits(std::string_view text)
{
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<int> readByte(std::string_view text)
{
    const auto value = byteValue(text);
    if (!value)
        refuseValue(quoted(text) +
                    " is not a byte: 0 to 255, in decimal or in hexadecimal after 0x");
    return value;
}

} // namespace

std::optional<int> byteValue(std::string_view text)
{
    // from_chars does not take a 0x prefix, so it is cut off here and only chooses the base:
    // "0x1F" is read as "1F" in base 16, giving 31.
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    const std::string_view digits = hexadecimal ? text.substr(2) : text;
    int value = -1;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal ? 16 : 10);
    // from_chars stops quietly at the first character it cannot use, so "12a" would pass as 12
    // without the comparison of end.
    const bool whole =
        !digits.empty() && error == std::errc{} && end == digits.data() + digits.size();
    if (!whole || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

std::optional<long long> readReference(const std::optional<std::string>& text)
{
    if (!text)
        return defaultReferenceHz;
    const auto hertz = readWholeHertz(*text, "the reference").value;
    if (!hertz || *hertz < lowestReferenceHz || *hertz > highestReferenceHz) {
        refuseValue("--ref " + *text +
                    ": the reference crystal must be 5000 to 27000 kHz, as the datasheet allows");
        return std::nullopt;
    }
    return hertz;
}

std::optional<std::vector<ProgrammingWord>> wordsFrom(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.size() % 3 != 0) {
        refuse("decode takes three bytes for each word, Byte1 Byte2 Byte3");
        return std::nullopt;
    }
    std::vector<ProgrammingWord> words;
    for (std::size_t first = 0; first < arguments.size(); first += 3) {
        std::uint8_t bytes[3];
        for (int i = 0; i < 3; ++i) {
            const auto byte = readByte(arguments[first + static_cast<std::size_t>(i)]);
            // readByte has already given the reason; words read so far are dropped.
            if (!byte)
                return std::nullopt;
            bytes[i] = static_cast<std::uint8_t>(*byte);
        }
        words.push_back({bytes[0], bytes[1], bytes[2]});
    }
    return words;
}

std::optional<int> dwellValue(std::string_view text)
{
    int ms = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // from_chars accepts a minus sign, so without allDigits "-5" would pass, there being no lower
    // bound here.
    if (text.empty() || !allDigits(text) || error != std::errc{} ||
        end != text.data() + text.size() || ms > highestDwellMs)
        return std::nullopt;
    return ms;
}

std::optional<int> readDwell(std::string_view text)
{
    const auto ms = dwellValue(text);
    if (!ms)
        refuseValue("--dwell " + std::string(text) +
                    ": the dwell is a whole number of ms, 0 to 86400000 (a day)");
    return ms;
}

bool looksLikeComName(std::string_view port)
{
    return port.size() > 3 && (port.substr(0, 3) == "COM" || port.substr(0, 3) == "com") &&
           allDigits(port.substr(3));
}

bool looksLikeNegativeNumber(std::string_view argument)
{
    return argument.size() >= 2 && argument[0] == '-' &&
           (isDigit(argument[1]) ||
            (argument[1] == '.' && argument.size() > 2 && isDigit(argument[2])));
}

} // namespace vortak::cli
