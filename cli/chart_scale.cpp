/*
 * Computes where a chart's errors lie and where both axes get their ticks. A scale is first made
 * from the largest error, and the same scale must then serve positions and ppm ticks, or the two
 * would not line up.
 */
#include "cli/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace vortak::cli {

namespace {

constexpr int decadesShown = 4;
constexpr int fewestKHzTicks = 5;
constexpr double finestKHzStep = 0.001; // 1 Hz, the finest request

double symmetricLog(const PpmScale& scale, double errorPpm)
{
    // Adding 1 keeps the logarithm finite at zero error, and copysign mirrors the curve for
    // negative errors.
    return std::copysign(std::log10(1 + std::abs(errorPpm) / scale.unitPpm), errorPpm);
}

} // namespace

PpmScale ppmScaleFor(double largestErrorPpm)
{
    // Written as a negation so that NaN, too, gets the fallback scale, with ticks at 0, 1 and 10
    // ppm either way.
    if (!(largestErrorPpm > 0))
        return {1, 1};
    // For 9000 ppm the logarithm 3.95 rounds up to 4, so the unit is 1 ppm and the top tick 10000
    // ppm.
    const int largestDecade = static_cast<int>(std::ceil(std::log10(largestErrorPpm)));
    return {std::pow(10.0, largestDecade - decadesShown), decadesShown};
}

double axisPosition(const PpmScale& scale, double errorPpm)
{
    const double top = scale.unitPpm * std::pow(10.0, scale.decades);
    return symmetricLog(scale, errorPpm) / symmetricLog(scale, top);
}

std::vector<double> ppmTicks(const PpmScale& scale)
{
    std::vector<double> ticks{0};
    for (int decade = 0; decade <= scale.decades; ++decade) {
        const double tick = scale.unitPpm * std::pow(10.0, decade);
        ticks.push_back(tick);
        ticks.push_back(-tick);
    }
    return ticks;
}

std::vector<double> kHzTicks(double fromKHz, double toKHz)
{
    const double span = toKHz - fromKHz;
    // The coarsest of 5, 2 and 1 times a power of ten that gives enough ticks.
    double step = 0;
    // Needs toKHz above fromKHz. A span of 100 kHz fails at 500, 200, 100 and 50, then takes 20,
    // which fits five times.
    for (int decade = static_cast<int>(std::ceil(std::log10(span))); step == 0; --decade)
        for (const double times : {5.0, 2.0, 1.0})
            if (step == 0 && span / (times * std::pow(10.0, decade)) >= fewestKHzTicks)
                step = times * std::pow(10.0, decade);
    step = std::max(step, finestKHzStep);
    std::vector<double> ticks;
    const auto last = static_cast<long long>(std::floor(toKHz / step));
    // Multiplying a whole k avoids the rounding that repeated adding would pile up; 1234 to 1334
    // in steps of 20 gives 1240 to 1320.
    for (auto k = static_cast<long long>(std::ceil(fromKHz / step)); k <= last; ++k)
        ticks.push_back(static_cast<double>(k) * step);
    return ticks;
}

} // namespace vortak::cli
