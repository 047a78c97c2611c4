#pragma once

#include <string>
#include <vector>

#include "plan/programming_word.h"

// What the chip makes of any programming word, such as one read back from the
// board's EEPROM, and whether the datasheet allows it.
namespace vortak {

// In kHz, computed as the window computes fVCO: (2 x Fref) x (VDW + 8), then
// divided by (RDW + 2); CLK1 is the VCO through the output divider, CLK2 CLK1
// halved.
struct ChipClocks {
    double vcoKHz;
    double clk1KHz;
    double clk2KHz;
};
ChipClocks chipClocks(long long referenceHz, const DividerWords& words);

struct DecodedWord {
    int fixedBits; // Byte1 bits 7..3
    DividerWords words;
    int outputDivide;
    ChipClocks clocks;
    std::vector<std::string> outsideLimits; // each limit of the datasheet the word breaks
};
DecodedWord decodeWord(const ProgrammingWord& word, long long referenceHz);

} // namespace vortak
