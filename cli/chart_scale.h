#pragma once

#include <vector>

// The two axes of vortak-cli plot's chart. The ppm axis is linear within one
// unit of zero and logarithmic beyond it, so that the 0.1 ppm of a precise
// setting and the 9000 ppm of the grid's worst step both show; the unit is the
// power of ten that leaves four decades above it for the largest error.
namespace vortak::cli {

struct PpmScale {
    double unitPpm; // a power of ten
    int decades;    // the largest tick is unitPpm x 10^decades
};

PpmScale ppmScaleFor(double largestErrorPpm);

// Where an error lies on the axis: -1 at the lowest tick, 0 at zero, +1 at the highest.
double axisPosition(const PpmScale& scale, double errorPpm);

// 0, then +-unit, +-10 unit, ... up to the largest tick.
std::vector<double> ppmTicks(const PpmScale& scale);

// Round kHz values (1, 2 or 5 times a power of ten apart) within the band,
// five to twelve of them.
std::vector<double> kHzTicks(double fromKHz, double toKHz);

} // namespace vortak::cli
