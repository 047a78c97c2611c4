#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plan/khz_number.h"

// Reading the frequencies of the command line, one set of number forms for
// the grid and for --precise: decimal kHz with an optional plus sign,
// decimals and exponent, such as 15020, +8000.5, 14318.18 and 1.5e4. Each
// reader gives the value, or the problem that names the argument; the
// number itself is read by plan/khz_number.
namespace vortak::cli {

// A request on the window's grid: the number as typed, and the slider
// frequency it is moved to (an exact half to the even step).
struct GridRequest {
    double requestKHz;
    int gridKHz;
    bool offGrid() const { return gridKHz != requestKHz; }
};

// 2000 to 120000 kHz.
Reading<GridRequest> readGridRequest(std::string_view text);

// "15015 kHz is off the 20 kHz grid; using 15020 kHz" on standard error,
// when the request was moved.
void noteOffGrid(std::string_view text, const GridRequest& request);

// A request to 1 Hz that the chip reaches from the reference, in Hz.
Reading<long long> readPreciseRequest(std::string_view text, long long referenceHz);

} // namespace vortak::cli
