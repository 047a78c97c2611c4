#pragma once

#include <optional>
#include <string>

#include "plan/precise_plan.h"
#include "plan/programming_word.h"

// The words the instrument sends for a frequency, and what the chip makes of
// a word, in whole Hz. Two plans: precise (any frequency the chip reaches
// from the reference crystal, to the nearest setting) and the window's grid
// (its 20 kHz steps from 2000 to 120000 kHz, planned for a 20 MHz crystal).
namespace vortak::scpi {

struct FrequencyLimits {
    long long lowestHz;
    long long highestHz;
};

FrequencyLimits frequencyLimits(bool precise, long long referenceHz);

// The word for the frequency; empty outside the limits.
std::optional<ProgrammingWord> wordFor(bool precise, long long hertz, long long referenceHz);

// CLK2 of the word with the given crystal.
Ratio chipHz(const ProgrammingWord& word, long long referenceHz);

// Whether the word runs the VCO within 55 to 400 MHz with the given crystal.
bool vcoInsideRange(const ProgrammingWord& word, long long referenceHz);
// "48000.000 kHz": the VCO the word gives.
std::string vcoText(const ProgrammingWord& word, long long referenceHz);

// "15020408.163": a ratio of Hz to the nearest mHz, the same in every locale.
std::string hertzText(const Ratio& hertz);
// "0.010": milliseconds as seconds.
std::string secondsText(long long milliseconds);

} // namespace vortak::scpi
