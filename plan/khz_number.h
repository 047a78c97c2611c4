#pragma once

#include <optional>
#include <string_view>

#include "plan/reading.h"

// Numbers of kHz as people type them on a command line and keep them in a
// file: decimal kHz with an optional plus sign, decimals and exponent, such
// as 15020, +8000.5, 14318.18 and 1.5e4, read alike in every locale.
namespace vortak {

// A number of kHz as typed.
struct KHzNumber {
    double kHz = 0;                 // as the nearest double; infinite beyond a double
    std::optional<long long> hertz; // exactly, when it is whole Hz below 10^15 Hz
};

// `what` names the number in the problem ("a frequency", "a crystal").
Reading<KHzNumber> readKHzNumber(std::string_view text, std::string_view what);

// A number of kHz to 1 Hz, 0 or more, such as a step: in Hz.
Reading<long long> readWholeHertz(std::string_view text, std::string_view what);

} // namespace vortak
