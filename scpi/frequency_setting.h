#pragma once

#include <optional>
#include <string>

#include "plan/precise_plan.h"
#include "plan/programming_word.h"

// The words the instrument sends for a frequency, and what the chip makes of
// a word, in whole Hz. Two resolutions: the window's grid (its 20 kHz steps
// from 2000 to 120000 kHz, each given the window's word when the crystal is
// the window's 20 MHz one, else planned precisely for the board's crystal)
// and precise (any whole Hz of the window's range, or of what the chip
// reaches from the crystal, to the nearest setting). Where the allowed
// settings do not reach, the VCO runs outside 55 to 400 MHz, as at the
// window's own ends.
namespace vortak::scpi {

struct FrequencyLimits {
    long long lowestHz;
    long long highestHz;
};

FrequencyLimits frequencyLimits(bool precise, long long referenceHz);

// What a request sets: the word, and the frequency set (the grid step the
// request is moved to, an exact half to the even one, or the Hz asked).
struct Setting {
    ProgrammingWord word;
    long long hertz;
};

// The Hz a request within the limits sets: the grid step it is moved to, or
// itself in precise resolution. Nothing is planned.
long long frequencySet(bool precise, long long hertz);

// Empty outside the limits.
std::optional<Setting> settingFor(bool precise, long long hertz, long long referenceHz);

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
