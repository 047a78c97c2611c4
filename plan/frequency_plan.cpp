#include "plan/frequency_plan.h"

#include <algorithm>
#include <cmath>

namespace vortak {

namespace {
constexpr int minRDW = 2;
constexpr int maxRDW = 50;
constexpr int minVDW = 10;
constexpr int maxVDW = 511;
constexpr double errorBound = 10000;

// Keeps the pair when its error is strictly below the best so far, so that of
// equal errors the first pair tried stays.
class NearestPair {
public:
    explicit NearestPair(int frequencyKHz) : frequency(frequencyKHz), band(bandFor(frequencyKHz)) {}

    void tryPair(int RDW, int VDW)
    {
        const double fVCO = vcoFrequency(RDW, VDW);
        const double error = std::abs(fVCO - band.vcoTarget);
        if (error < bestError) {
            bestError = error;
            best =
                FrequencyPlan{frequency, band.dividerCode, band.vcoTarget, fVCO, RDW, VDW, error};
        }
    }

    int target() const { return band.vcoTarget; }
    const std::optional<FrequencyPlan>& result() const { return best; }

private:
    int frequency;
    Band band;
    double bestError = errorBound;
    std::optional<FrequencyPlan> best;
};

// The last VDW whose fVCO is at or below the target, minVDW - 1 when there is
// none. An integer estimate, then settled on the very doubles the search
// compares.
int lastVdwAtOrBelow(int RDW, int target)
{
    const long long estimate = static_cast<long long>(target) * (RDW + 2) / (2 * referenceKHz) - 8;
    int VDW = static_cast<int>(std::clamp<long long>(estimate, minVDW - 1, maxVDW));
    while (VDW < maxVDW && vcoFrequency(RDW, VDW + 1) <= target)
        ++VDW;
    while (VDW >= minVDW && vcoFrequency(RDW, VDW) > target)
        --VDW;
    return VDW;
}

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

// For one RDW the fVCO rises strictly with VDW, so its error falls until the
// target and rises after it: the least error, ties included, lies at the last
// VDW at or below the target or at the next one. Trying those two in rising
// order with the same strict comparison keeps the full search's choice.
std::optional<FrequencyPlan> planFrequency(int frequencyKHz)
{
    NearestPair nearest(frequencyKHz);
    for (int RDW = minRDW; RDW <= maxRDW; ++RDW) {
        const int below = lastVdwAtOrBelow(RDW, nearest.target());
        for (int VDW = std::max(below, minVDW); VDW <= std::min(below + 1, maxVDW); ++VDW)
            nearest.tryPair(RDW, VDW);
    }
    return nearest.result();
}

std::optional<FrequencyPlan> planFrequencyByFullSearch(int frequencyKHz)
{
    NearestPair nearest(frequencyKHz);
    for (int RDW = minRDW; RDW <= maxRDW; ++RDW)
        for (int VDW = minVDW; VDW <= maxVDW; ++VDW)
            nearest.tryPair(RDW, VDW);
    return nearest.result();
}

} // namespace vortak
