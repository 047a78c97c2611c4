/*
 * Formats a frequency plan and the three bytes of a programming word as text lines, with
 * signedText giving each number its sign position.
 */
#include "ui/result_lines.h"

#include <cmath>
#include <cstdlib>

namespace vortak {

std::string signedText(long long number)
{
    return (number < 0 ? "-" : " ") + std::to_string(std::llabs(number));
}

std::string settingsLine(const FrequencyPlan& plan)
{
    // The cast alone would round negatives toward zero; floor takes -0.5 to -1.
    const auto fVCO = static_cast<long long>(std::floor(plan.fVCO));
    return signedText(plan.frequency) + " " + signedText(fVCO) + "  " + signedText(plan.RDW) +
           "  " + signedText(plan.VDW);
}

std::string bytesLine(const ProgrammingWord& word)
{
    return signedText(word.Byte1) + " " + signedText(word.Byte2) + " " + signedText(word.Byte3);
}

} // namespace vortak
