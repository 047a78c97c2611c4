#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "plan/reading.h"

// The frequency the window last sent to each board, kept for a start that
// asks to restore it (vortak --restore): a plain text file a person may
// edit, a board and its slider frequency in kHz a line ("/dev/ttyUSB0
// 15020", "COM3 15020"), in the user's configuration: $XDG_CONFIG_HOME/vortak/last-sent
// (~/.config when that is not set) on Linux, %APPDATA%\Vortak\last-sent.txt
// on Windows.
namespace vortak {

struct LastSentLine {
    std::optional<std::string> board;
    std::optional<int> kHz; // on the slider's grid, 2000 to 120000 in steps of 20
    std::string text;       // the line as it stands
    std::string problem;    // why a line that is no comment holds no frequency
};

std::string lastSentFilePath();

std::vector<LastSentLine> readLastSentLines(std::string_view text);

// The frequency kept for the board; nothing when none is, or the file or
// the board's line cannot be read (the reason then in problem).
Reading<int> lastSentTo(const std::string& board);

// Keeps kHz as the board's, the other lines as they stand.
ConfigWriting keepLastSent(const std::string& board, int kHz);

} // namespace vortak
