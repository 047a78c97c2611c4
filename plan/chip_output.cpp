/*
 * Works out CLK2, its error in ppm and the VCO range flag for a plan, either straight from the
 * plan's fVCO or by building the plan's word and decoding it for a given crystal.
 */
#include "plan/chip_output.h"

#include <cmath>

#include "plan/programming_word.h"
#include "plan/word_decode.h"

namespace vortak {

int outputDivideFor(int dividerCode)
{
    constexpr int divideOfCode[8] = {10, 2, 8, 4, 5, 7, 3, 6};
    return divideOfCode[dividerCode & 0b111];
}

ChipOutput chipOutput(const FrequencyPlan& plan)
{
    // With fVCO 160000 and code 0, 160000 / 10 / 2 gives 8000 kHz.
    const double clk2 = plan.fVCO / outputDivideFor(plan.dividerCode) / 2;
    const double ppm = (clk2 - plan.frequency) / plan.frequency * 1e6;
    const int crossed = plan.fVCO < lowestVcoKHz ? -1 : plan.fVCO > highestVcoKHz ? 1 : 0;
    return {clk2, std::llround(ppm), plan.fVCO, crossed};
}

ChipOutput chipOutput(const FrequencyPlan& plan, long long crystalHz)
{
    // Only the decoding sees crystalHz; the error is still taken against the plan's requested
    // frequency.
    const ChipClocks clocks = decodeWord(makeWord(plan), crystalHz).clocks;
    const double ppm = (clocks.clk2KHz - plan.frequency) / plan.frequency * 1e6;
    const int crossed = clocks.vcoKHz < lowestVcoKHz ? -1 : clocks.vcoKHz > highestVcoKHz ? 1 : 0;
    return {clocks.clk2KHz, std::llround(ppm), clocks.vcoKHz, crossed};
}

} // namespace vortak
