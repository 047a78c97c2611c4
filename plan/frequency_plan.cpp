#include "plan/frequency_plan.h"

#include <cmath>

namespace vortak {

namespace {
constexpr int minRDW = 2;
constexpr int maxRDW = 50;
constexpr int minVDW = 10;
constexpr int maxVDW = 511;
constexpr double errorBound = 10000;
} // namespace

Band bandFor(int frequencyKHz)
{
    if (frequencyKHz > 60000)
        return {1, 4 * frequencyKHz};
    if (frequencyKHz > 30000)
        return {6, 6 * frequencyKHz};
    if (frequencyKHz > 15000)
        return {4, 10 * frequencyKHz};
    return {0, 20 * frequencyKHz};
}

double vcoFrequency(int RDW, int VDW)
{
    const double numerator = (2.0 * referenceKHz) * (VDW + 8);
    return numerator / (RDW + 2);
}

std::optional<FrequencyPlan> planFrequency(int frequencyKHz)
{
    const Band band = bandFor(frequencyKHz);
    std::optional<FrequencyPlan> best;
    double bestError = errorBound;
    for (int RDW = minRDW; RDW <= maxRDW; ++RDW) {
        for (int VDW = minVDW; VDW <= maxVDW; ++VDW) {
            const double fVCO = vcoFrequency(RDW, VDW);
            const double error = std::abs(fVCO - band.vcoTarget);
            if (error < bestError) {
                bestError = error;
                best = FrequencyPlan{frequencyKHz, band.dividerCode, band.vcoTarget, fVCO, RDW, VDW,
                                     error};
            }
        }
    }
    return best;
}

} // namespace vortak
