#pragma once

#include "plan/frequency_plan.h"

namespace vortak {

// The ICS307-2 datasheet rates its VCO from 55 to 400 MHz.
inline constexpr double lowestVcoKHz = 55000;
inline constexpr double highestVcoKHz = 400000;

// What the chip makes of a plan's word: CLK1 is fVCO through the output
// divider of the word's code, and CLK2 half of CLK1.
struct ChipOutput {
    double clk2KHz;      // the frequency CLK2 really has
    long long errorPpm;  // its error against the requested frequency, rounded
    double vcoKHz;       // fVCO
    int vcoRangeCrossed; // -1 below 55 MHz, +1 above 400 MHz, 0 inside
};

// The output divider the chip applies for a divider code (0 to 7).
int outputDivideFor(int dividerCode);

ChipOutput chipOutput(const FrequencyPlan& plan);

// What the chip makes of the plan's word from another crystal than the
// 20000 kHz the plan is for, such as a board's own as measured; the word
// stays the plan's.
ChipOutput chipOutput(const FrequencyPlan& plan, long long crystalHz);

} // namespace vortak
