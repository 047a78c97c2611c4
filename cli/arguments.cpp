#include "cli/arguments.h"

#include <charconv>
#include <iostream>

#include "cli/plan_report.h"
#include "cli/usage.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

constexpr int highestDwellMs = 24 * 60 * 60 * 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text)
{
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<int> readByte(std::string_view text)
{
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    const std::string_view digits = hexadecimal ? text.substr(2) : text;
    int value = -1;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal ? 16 : 10);
    const bool whole =
        !digits.empty() && error == std::errc{} && end == digits.data() + digits.size();
    if (!whole || value < 0 || value > 255) {
        refuse(quoted(text) + " is not a byte: 0 to 255, in decimal or in hexadecimal after 0x");
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::vector<int>> gridFrequenciesFrom(const QStringList& arguments)
{
    std::vector<int> frequencies;
    for (const QString& argument : arguments) {
        const auto read = readFrequencyArgument(argument.toStdString());
        if (!read.problem.empty()) {
            refuse(read.problem);
            return std::nullopt;
        }
        if (read.offGrid)
            std::cerr << "vortak-cli: " << argument.toStdString()
                      << " kHz is off the 20 kHz grid; using " << read.frequencyKHz << " kHz\n";
        frequencies.push_back(read.frequencyKHz);
    }
    return frequencies;
}

std::optional<long long> readKHzToHz(std::string_view argument, std::string_view what)
{
    const std::string_view text = argument.starts_with('+') ? argument.substr(1) : argument;
    if (text.starts_with('-')) {
        refuse(std::string(argument) + " kHz: " + std::string(what) + " must be positive");
        return std::nullopt;
    }
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = text.substr(std::min(point + 1, text.size()));
    if (text.empty() || text == "." || !allDigits(whole) || !allDigits(decimals) ||
        whole.size() > 9) {
        refuse(quoted(argument) + " is not a number of kHz such as 14318.18");
        return std::nullopt;
    }
    if (decimals.size() > 3) {
        refuse(quoted(argument) + " has more than three decimals: kHz are taken to 1 Hz");
        return std::nullopt;
    }
    long long hertz = 0;
    for (const char digit : whole)
        hertz = hertz * 10 + (digit - '0');
    for (std::size_t place = 0; place < 3; ++place)
        hertz = hertz * 10 + (place < decimals.size() ? decimals[place] - '0' : 0);
    return hertz;
}

std::optional<long long> readPreciseFrequency(std::string_view text, long long referenceHz)
{
    const auto hertz = readKHzToHz(text, "a frequency");
    if (!hertz)
        return std::nullopt;
    const ReachableRange reachable = reachableRange(referenceHz);
    if (*hertz < reachable.lowestHz || *hertz > reachable.highestHz) {
        refuse(kHzText(*hertz) + " kHz is out of reach: from a " + kHzText(referenceHz) +
               " kHz reference, with its VCO inside 55 to 400 MHz, the chip makes " +
               kHzText(reachable.lowestHz) + " to " + kHzText(reachable.highestHz) + " kHz");
        return std::nullopt;
    }
    return hertz;
}

std::optional<std::vector<long long>> preciseFrequenciesFrom(const QStringList& arguments,
                                                             long long referenceHz)
{
    std::vector<long long> frequencies;
    for (const QString& argument : arguments) {
        const auto hertz = readPreciseFrequency(argument.toStdString(), referenceHz);
        if (!hertz)
            return std::nullopt;
        frequencies.push_back(*hertz);
    }
    return frequencies;
}

std::optional<long long> readReference(const std::optional<std::string>& text)
{
    if (!text)
        return defaultReferenceHz;
    const auto hertz = readKHzToHz(*text, "the reference");
    if (!hertz)
        return std::nullopt;
    if (*hertz < lowestReferenceHz || *hertz > highestReferenceHz) {
        refuse("--ref " + *text +
               ": the reference crystal must be 5000 to 27000 kHz, as the datasheet allows");
        return std::nullopt;
    }
    return hertz;
}

std::optional<std::vector<ProgrammingWord>> wordsFrom(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.size() % 3 != 0) {
        refuse("decode takes three bytes for each word, Byte1 Byte2 Byte3");
        return std::nullopt;
    }
    std::vector<ProgrammingWord> words;
    for (qsizetype first = 0; first < arguments.size(); first += 3) {
        std::uint8_t bytes[3];
        for (int i = 0; i < 3; ++i) {
            const auto byte = readByte(arguments[first + i].toStdString());
            if (!byte)
                return std::nullopt;
            bytes[i] = static_cast<std::uint8_t>(*byte);
        }
        words.push_back({bytes[0], bytes[1], bytes[2]});
    }
    return words;
}

std::optional<int> readDwell(std::string_view text)
{
    int ms = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || !allDigits(text) || error != std::errc{} ||
        end != text.data() + text.size() || ms > highestDwellMs) {
        refuse("--dwell " + std::string(text) +
               ": the dwell is a whole number of ms, 0 to 86400000 (a day)");
        return std::nullopt;
    }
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
