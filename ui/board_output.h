#pragma once

#include <optional>
#include <string>

#include "config/board_crystal.h"
#include "link/serial_library.h"
#include "plan/chip_output.h"

// What the window takes from the user's configuration for the board at its
// open port: the crystal kept for it (vortak-cli reference), which the
// output line is for. The word a slider position sends never changes.
namespace vortak {

struct BoardSettings {
    std::string board;                   // its lasting name; empty with no port open
    std::optional<BoardCrystal> crystal; // none kept, or none to be read
    std::string problem;                 // why the crystal kept cannot be read, when it cannot
};

// Read from the crystals file once the port is open; a port that is lost or
// closed leaves no board.
BoardSettings boardSettingsFor(const PortStatus& status);

// The output line: "Output 15020.408 kHz, +27 ppm" from 20000 kHz; with the
// board's crystal, what the chip makes from it: "Output 15020.372 kHz with
// this board's crystal 19999.952 kHz"; where that cannot be read, the line
// for 20000 kHz says so.
std::string outputLineText(const ChipOutput& output, const BoardSettings& board);

// The VCO warning beside it: "VCO 40.8 MHz, below the chip's 55 MHz"; with
// the board's crystal, whose line is longer, "VCO below range", the VCO's
// frequency then in the tooltip. Empty with the VCO inside its range.
std::string vcoWarningText(const ChipOutput& output, const BoardSettings& board);

// The line's tooltip: its error against the request, the VCO outside its
// range, and the crystal's form and file; without a board crystal, only why
// the one kept cannot be read.
std::string outputLineTip(const ChipOutput& output, const BoardSettings& board);

} // namespace vortak
