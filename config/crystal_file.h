#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "config/board_crystal.h"
#include "plan/reading.h"

// The user's file of board crystals (board_crystal.h reads its lines), as
// the window, vortak-cli and vortak-scpi find it.
namespace vortak {

struct CrystalFile {
    std::string path;
    std::vector<CrystalLine> lines;
    std::string lineEnd = "\n";
};

// Where the file is: $XDG_CONFIG_HOME/vortak/crystals, %APPDATA%\Vortak\crystals.txt.
std::string crystalFilePath();

// The file's lines; none when it is not there yet. Nothing, with the reason,
// when it cannot be read.
Reading<CrystalFile> readCrystalFile();

// The board's line, when the file has one (readable or not).
std::optional<std::size_t> lineOfBoard(const CrystalFile& crystals, const std::string& board);

// 'PATH:3: "COM3 19.9": why', for a line that holds no crystal.
std::string badLineText(const CrystalFile& crystals, std::size_t line);

} // namespace vortak
