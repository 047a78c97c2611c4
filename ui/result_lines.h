#pragma once

#include <string>

#include "plan/frequency_plan.h"
#include "plan/programming_word.h"

// The window's result lines. Each number is written with a sign position in
// front of its digits: a blank, or a minus sign for a negative number.
namespace vortak {

std::string signedText(long long number);

// "f fVCO  RDW  VDW", fVCO rounded down, matching the label "Ckl2, fVCO, RDW, VDW".
std::string settingsLine(const FrequencyPlan& plan);

// "Byte1 Byte2 Byte3".
std::string bytesLine(const ProgrammingWord& word);

} // namespace vortak
