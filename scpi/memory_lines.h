#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scpi/board_store.h"

// The memories file of the user's configuration, a plain text file a person
// may edit: a board, a register, the frequency in kHz and the resolution,
// then the register's name if it has one, a line each:
//   /dev/serial/by-id/usb-1a86_USB_Serial-if00-port0 3 15020.000 GRID ntsc
// with "-" for the frequency and the resolution of a register that only has
// a name, and a point before the decimals in every locale. Lines starting
// with # and blank lines, and other boards' lines, are kept as they stand.
namespace vortak::scpi {

struct MemoryLine {
    std::string board;       // empty for a comment or a blank line
    int memory = 0;          // the register, 1 to 9
    MemoryRegister contents; // what the line holds
    std::string text;        // the line as it stands
    std::string problem;     // why a line that is no comment holds no register
};

std::vector<MemoryLine> readMemoryLines(std::string_view text);

// The board's registers, or the first of its lines that cannot be read.
MemoriesRead memoriesOf(const std::vector<MemoryLine>& lines, const std::string& board);

// The file's text with the board's lines replaced by these registers (empty
// ones left out), each in the place of the first of the board's lines, or at
// the end; every line ended as the file's are. A new file begins with a
// comment that says what it holds.
std::string withMemories(const std::vector<MemoryLine>& lines, const std::string& board,
                         const Memories& memories, std::string_view lineEnd);

// Whether a text may name a register: 1 to 12 letters, digits and "_",
// starting with a letter, as the standard's mnemonics are.
bool isMemoryName(std::string_view name);

} // namespace vortak::scpi
