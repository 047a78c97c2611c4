#pragma once

#include <charconv>
#include <string>

// How vortak-cli writes a double: the shortest text that reads back as the
// same value, so that a script gets every bit the plan holds.
namespace vortak::cli {

// As std::to_chars chooses: 400000 is "4e+05". Kept for the grid's rows,
// whose output scripts already read.
inline std::string shortestText(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Without an exponent: 400000 is "400000".
inline std::string plainShortestText(double value)
{
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

} // namespace vortak::cli
