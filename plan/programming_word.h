#pragma once

#include <cstdint>

#include "plan/frequency_plan.h"

namespace vortak {

// The chip's 24-bit programming word, most significant byte first:
// Byte1 = 0b00111 then the 3-bit divider code, Byte2 = VDW bits 8..1,
// Byte3 = VDW bit 0 then the 7-bit RDW.
struct ProgrammingWord {
    std::uint8_t Byte1;
    std::uint8_t Byte2;
    std::uint8_t Byte3;

    friend bool operator==(const ProgrammingWord&, const ProgrammingWord&) = default;
};

ProgrammingWord makeWord(const FrequencyPlan& plan);

// The three fields of the word that set the output.
struct DividerWords {
    int dividerCode; // 0 to 7
    int RDW;         // 0 to 127
    int VDW;         // 0 to 511

    friend bool operator==(const DividerWords&, const DividerWords&) = default;
};

// The word with the fixed bits 00111, as every word the board gets.
ProgrammingWord makeWord(const DividerWords& words);

DividerWords dividerWordsOf(const ProgrammingWord& word);

// Byte1 bits 7..3, 0b00111 in every word Vortak makes.
inline constexpr int fixedBits = 0b00111;
int fixedBitsOf(const ProgrammingWord& word);

} // namespace vortak
