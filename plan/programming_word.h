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

} // namespace vortak
