#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/reading.h"

// Each board's own crystal, as measured: a plain text file a person may edit,
// a board and its crystal a line, either in kHz ("/dev/ttyUSB0 19999.952")
// or as a correction in ppm of the 20000 kHz crystal ("COM3 -2.4ppm"), with
// a point before the decimals in every locale. Lines starting with # and
// blank lines are kept as they are. It lives in the user's configuration:
// $XDG_CONFIG_HOME/vortak/crystals (~/.config when that is not set) on
// Linux, %APPDATA%\Vortak\crystals.txt on Windows.
namespace vortak {

inline constexpr long long mostPpmThousandths = 1'000'000; // +-1000 ppm

// A crystal as written ("19999.952", "-2.4ppm") and the whole Hz it is: the
// planner works to 1 Hz, so a correction is rounded to the nearest Hz (one
// ppm of 20000 kHz is 20 Hz).
struct BoardCrystal {
    std::string text;
    long long hertz = 0;
};

// "19999.952" (kHz, 5000 to 27000 to 1 Hz) or "-2.4ppm" (within +-1000 ppm).
Reading<BoardCrystal> readBoardCrystal(std::string_view text);

struct CrystalLine {
    std::optional<std::string> board; // the board's name, when the line holds one
    std::optional<BoardCrystal> crystal;
    std::string text;    // the line as it stands
    std::string problem; // why a line that is no comment holds no crystal
};

std::vector<CrystalLine> readCrystalLines(std::string_view text);

// The file's text with the board's crystal put in place of its line, or at
// the end; with no crystal, the board's line taken out. A new file begins
// with a comment that says what it holds.
std::string withCrystal(const std::vector<CrystalLine>& lines, const std::string& board,
                        const std::optional<BoardCrystal>& crystal, std::string_view lineEnd);

// The crystal kept for the board, when there is one.
std::optional<BoardCrystal> crystalOf(const std::vector<CrystalLine>& lines,
                                      const std::string& board);

// "19999.952 kHz" or "19999.952 kHz (-2.4ppm)".
std::string crystalText(const BoardCrystal& crystal);

} // namespace vortak
