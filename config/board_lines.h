#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files that keep a value for each board, such as its crystal: a board
// and its value a line ("/dev/ttyUSB0 19999.952", "COM3 15020"), the board's
// name before the line's last blank; lines starting with # and blank lines
// are kept as they stand.
// A board as this system names it, for the files' examples.
#ifdef _WIN32
#define VORTAK_EXAMPLE_BOARD "COM3"
#else
#define VORTAK_EXAMPLE_BOARD "/dev/ttyUSB0"
#endif

namespace vortak {

// A line taken apart: nothing for a comment or a blank line; a board and
// the value after it; or, for a line of one word, neither.
struct BoardLineParts {
    bool comment = false;
    std::optional<std::string> board;
    std::string_view value;
};

BoardLineParts boardLineParts(std::string_view line);

// The file's text with the board's line made "BOARD VALUE", in place of the
// board's first line (any later one of the board goes) or at the end; with
// no value, the board's lines taken out. Every other line stays as it
// stands. A new file begins with the heading. Line has the board's name in
// `board` (empty when the line names none) and the line as it stands in
// `text`.
template <typename Line>
std::string withBoardValue(const std::vector<Line>& lines, const std::string& board,
                           const std::optional<std::string>& value, std::string_view heading,
                           std::string_view lineEnd)
{
    const std::string end(lineEnd);
    const std::string newLine = value ? board + " " + *value : std::string();
    std::string text = lines.empty() ? std::string(heading) : std::string();
    bool placed = false;
    for (const Line& line : lines) {
        const bool same = line.board && *line.board == board;
        if (!same)
            text += line.text + end;
        else if (!placed && value)
            text += newLine + end;
        placed = placed || same;
    }
    return placed || !value ? text : text + newLine + end;
}

} // namespace vortak
