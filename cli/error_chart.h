#pragma once

#include <string>
#include <vector>

#include "plan/precise_plan.h"

// The error of the chip's output across a band, as vortak-cli plot draws it:
// a point for each frequency planned, and the stretches of the band where the
// VCO runs outside the chip's 55 to 400 MHz.
namespace vortak::cli {

struct ChartPoint {
    double requestKHz;
    double errorPpm; // the output against the request
};

enum class VcoSide { Below, Above };

// On the grid: the first and last slider frequency of a run whose word takes
// the VCO outside its range. With --precise: where no setting keeps it inside,
// so that nothing is planned there.
struct ChartStretch {
    double fromKHz;
    double toKHz;
    VcoSide side;
};

struct ErrorChart {
    std::string title;
    std::string pointsNote;  // what a point is
    std::string stretchNote; // what the shading means
    double fromKHz;
    double toKHz;
    double halfStepKHz; // a stretch is shaded this far beyond its first and last point
    std::vector<ChartPoint> points;
    std::vector<ChartStretch> stretches;
};

// Each slider frequency from one to the other (both on the 20 kHz grid, the
// first below the second), planned as the window plans it, its output from
// the crystal (a board's own, measured; 20000 kHz unless given).
ErrorChart gridChart(int fromKHz, int toKHz, long long crystalHz = defaultReferenceHz);

// From one to the other (whole Hz, the first below the second) in 2000 equal
// steps of whole Hz, or 20 kHz steps when those are finer, each planned to
// the nearest setting from the reference crystal.
ErrorChart preciseChart(long long fromHz, long long toHz, long long referenceHz);

} // namespace vortak::cli
