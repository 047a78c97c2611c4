/*
 * Packs the three divider fields into the chip's bytes and unpacks them with the mirrored shifts,
 * so fields within their ranges survive the round trip.
 */
#include "plan/programming_word.h"

namespace vortak {

ProgrammingWord makeWord(const FrequencyPlan& plan)
{
    return makeWord(DividerWords{plan.dividerCode, plan.RDW, plan.VDW});
}

ProgrammingWord makeWord(const DividerWords& words)
{
    // The masks silently drop bits a field has no room for: a VDW of 512 would be stored as 0.
    const auto byte1 = (fixedBits << 3) | (words.dividerCode & 0b111);
    const auto byte2 = (words.VDW >> 1) & 0xFF;
    // VDW straddles two bytes: 393 puts 196 in Byte2 and its low bit in Byte3, which with RDW 49
    // becomes 128 + 49 = 177.
    const auto byte3 = ((words.VDW & 1) << 7) | (words.RDW & 0x7F);
    return {static_cast<std::uint8_t>(byte1), static_cast<std::uint8_t>(byte2),
            static_cast<std::uint8_t>(byte3)};
}

DividerWords dividerWordsOf(const ProgrammingWord& word)
{
    return {word.Byte1 & 0b111, word.Byte3 & 0x7F, (word.Byte2 << 1) | (word.Byte3 >> 7)};
}

int fixedBitsOf(const ProgrammingWord& word) { return word.Byte1 >> 3; }

} // namespace vortak
