/*
 * Checks and takes apart the text that names a port and its line settings. Parsing is all or
 * nothing: one bad field gives an empty result, never a partly filled one.
 */
#include "link/port_description.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vortak {

namespace {

// Empty fields are kept, so "9600,,8" gives three. The views point into the caller's text and must
// not outlive it.
std::vector<std::string_view> splitAtCommas(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos;) {
        fields.push_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    fields.push_back(text);
    return fields;
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters such as "8x"; a number too large for int comes
    // back as an error.
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest)
        return std::nullopt;
    return value;
}

std::optional<Parity> parityLetter(std::string_view text)
{
    if (text == "N")
        return Parity::None;
    if (text == "E")
        return Parity::Even;
    if (text == "O")
        return Parity::Odd;
    return std::nullopt;
}

} // namespace

bool isComNumber(std::string_view portName)
{
    // all_of is true for an empty range, hence the separate test for an empty name.
    return !portName.empty() && std::all_of(portName.begin(), portName.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
}

std::string canonicalWindowsPortName(std::string_view portName)
{
    constexpr std::string_view devicePrefix = "\\\\.\\";
    // The prefix goes first, then one colon: "\\.\com1:" becomes "com1", then "COM1".
    if (portName.starts_with(devicePrefix))
        portName.remove_prefix(devicePrefix.size());
    if (portName.ends_with(':'))
        portName.remove_suffix(1);
    std::string name(portName);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return name;
}

bool holdsControlCharacter(std::string_view portName)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast.
    return std::any_of(portName.begin(), portName.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::optional<LineSettings> parsePortDescription(std::string_view description)
{
    constexpr std::string_view prefix = "COM";
    // Splitting at the last colon lets the name hold colons itself.
    const std::size_t colon = description.rfind(':');
    // In "COM:9600,N,8,2" the colon is at 3, the prefix's length, so the name is empty and
    // refused.
    if (!description.starts_with(prefix) || colon == std::string_view::npos ||
        colon <= prefix.size())
        return std::nullopt;
    const auto fields = splitAtCommas(description.substr(colon + 1));
    if (fields.size() != 4)
        return std::nullopt;
    const auto baudRate = wholeNumber(fields[0], 1, 4'000'000);
    const auto parity = parityLetter(fields[1]);
    const auto dataBits = wholeNumber(fields[2], 5, 8);
    const auto stopBits = wholeNumber(fields[3], 1, 2);
    if (!baudRate || !parity || !dataBits || !stopBits)
        return std::nullopt;
    return LineSettings{std::string(description.substr(prefix.size(), colon - prefix.size())),
                        *baudRate, *parity, *dataBits, *stopBits};
}

} // namespace vortak
