#include "plan/programming_word.h"

namespace vortak {

ProgrammingWord makeWord(const FrequencyPlan& plan)
{
    const auto byte1 = 0b0011'1000 | (plan.dividerCode & 0b111);
    const auto byte2 = (plan.VDW >> 1) & 0xFF;
    const auto byte3 = ((plan.VDW & 1) << 7) | (plan.RDW & 0x7F);
    return {static_cast<std::uint8_t>(byte1), static_cast<std::uint8_t>(byte2),
            static_cast<std::uint8_t>(byte3)};
}

} // namespace vortak
