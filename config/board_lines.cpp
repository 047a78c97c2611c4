/*
 * Splits a line into a board and its value at the last blank, for the files that keep one value a
 * board.
 */
#include "config/board_lines.h"

namespace vortak {

namespace {

constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

BoardLineParts boardLineParts(std::string_view raw)
{
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.starts_with('#'))
        return {true, std::nullopt, {}};
    // Cutting at the last blank lets a board's name hold blanks itself; trimming the name then
    // drops any extra ones before the value.
    const std::size_t gap = line.find_last_of(blanks);
    if (gap == std::string_view::npos)
        return {false, std::nullopt, {}};
    return {false, std::string(trimmed(line.substr(0, gap))), line.substr(gap + 1)};
}

} // namespace vortak
