#pragma once

#include <string>

#include "plan/programming_word.h"
#include "plan/word_decode.h"

// What every report of vortak-cli says of a programming word, in one
// vocabulary for plan, plan --precise and decode. As JSON, in this order:
//   word             [Byte1, Byte2, Byte3]
//   fixed_bits       Byte1 bits 7..3, "00111" in every word Vortak sends
//   reference_khz    the crystal
//   divider_code     0 to 7, and output_divide, what the chip divides by
//   rdw, vdw         the divider words
//   vco_khz          2 x reference x (VDW + 8) / (RDW + 2)
//   clk1_khz         the VCO through the output divider
//   output_khz       CLK2, half of CLK1: the frequency the chip makes
//   vco_in_range     the VCO inside the chip's 55 to 400 MHz
//   within_limits    the word breaks none of the datasheet's limits, and
//   outside_limits   those it breaks
namespace vortak::cli {

struct WordReport {
    ProgrammingWord word;
    long long referenceHz;
    DecodedWord decoded;

    bool vcoInRange() const;
};

WordReport reportOf(const ProgrammingWord& word, long long referenceHz);

// The fields above, without the braces around them.
std::string wordJsonFields(const WordReport& report);
void appendWordJsonFields(std::string& out, const WordReport& report);

// "00111": Byte1 bits 7..3, as fixed_bits gives them.
std::string fixedBitsText(int fixedBits);

// "inside", "below 55 MHz" or "above 400 MHz".
std::string vcoRangeWord(const WordReport& report);

} // namespace vortak::cli
