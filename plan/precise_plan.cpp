#include "plan/precise_plan.h"

#include <algorithm>
#include <cstdlib>

#include "plan/chip_output.h"

namespace vortak {

namespace {

constexpr int dividerCodes = 8;

// |CLK2 - request| as a ratio: |Fref (VDW + 8) - request (RDW + 2) divide| over
// (RDW + 2) divide. With the request within 100 MHz both sides of a cross
// product stay below 2^48.
Ratio errorHz(long long requestHz, long long referenceHz, const DividerWords& words)
{
    const long long below =
        static_cast<long long>(words.RDW + 2) * outputDivideFor(words.dividerCode);
    const long long difference = referenceHz * (words.VDW + 8) - requestHz * below;
    return {std::llabs(difference), below};
}

// The range of VDW + 8 that keeps the VCO of an RDW within 55 to 400 MHz and
// VDW within 4..511; empty (first above last) when there is none.
struct MultiplierRange {
    long long first;
    long long last;
};

MultiplierRange allowedMultipliers(long long referenceHz, int RDW, bool vcoInRange = true)
{
    if (!vcoInRange)
        return {lowestVDW + 8, highestVDW + 8};
    const long long twiceReference = 2 * referenceHz;
    const long long lowest = (lowestVcoHz * (RDW + 2) + twiceReference - 1) / twiceReference;
    const long long highest = highestVcoHz * (RDW + 2) / twiceReference;
    return {std::max<long long>(lowest, lowestVDW + 8),
            std::min<long long>(highest, highestVDW + 8)};
}

bool comparesFastEnough(long long referenceHz, int RDW)
{
    return referenceHz >= lowestComparisonHz * (RDW + 2);
}

bool isBelow(const Ratio& a, const Ratio& b)
{
    return a.numerator * b.denominator < b.numerator * a.denominator;
}

} // namespace

Ratio clk2Hz(long long referenceHz, const DividerWords& words)
{
    return {referenceHz * (words.VDW + 8),
            static_cast<long long>(words.RDW + 2) * outputDivideFor(words.dividerCode)};
}

bool isAllowedPair(long long referenceHz, int RDW, int VDW)
{
    if (RDW < lowestRDW || RDW > highestRDW || !comparesFastEnough(referenceHz, RDW))
        return false;
    const MultiplierRange allowed = allowedMultipliers(referenceHz, RDW);
    return VDW + 8 >= allowed.first && VDW + 8 <= allowed.last;
}

bool isBetterSetting(long long requestHz, long long referenceHz, const DividerWords& a,
                     const DividerWords& b)
{
    const Ratio errorA = errorHz(requestHz, referenceHz, a);
    const Ratio errorB = errorHz(requestHz, referenceHz, b);
    if (isBelow(errorA, errorB) || isBelow(errorB, errorA))
        return isBelow(errorA, errorB);
    if (a.RDW != b.RDW)
        return a.RDW < b.RDW;
    if (a.VDW != b.VDW) // the same RDW: the higher VDW runs the VCO higher
        return a.VDW > b.VDW;
    return a.dividerCode < b.dividerCode;
}

ReachableRange reachableRange(long long referenceHz)
{
    constexpr int divideBy10 = 0;
    constexpr int divideBy2 = 1;
    Ratio lowest{highestVcoHz, 1};
    Ratio highest{0, 1};
    for (int RDW = lowestRDW; RDW <= highestRDW; ++RDW) {
        const MultiplierRange allowed = allowedMultipliers(referenceHz, RDW);
        if (!comparesFastEnough(referenceHz, RDW) || allowed.first > allowed.last)
            continue;
        const auto first = static_cast<int>(allowed.first - 8);
        const auto last = static_cast<int>(allowed.last - 8);
        lowest = std::min(lowest, clk2Hz(referenceHz, {divideBy10, RDW, first}), isBelow);
        highest = std::max(highest, clk2Hz(referenceHz, {divideBy2, RDW, last}), isBelow);
    }
    return {(lowest.numerator + lowest.denominator - 1) / lowest.denominator,
            highest.numerator / highest.denominator};
}

namespace {

// For one divider and RDW, CLK2 rises with VDW, so the nearest allowed VDW is
// the one just below the request or the one just above, each moved into the
// allowed range: two candidates instead of 508.
// With the VCO free, only the one divider code given is tried.
std::optional<DividerWords> nearestSetting(long long requestHz, long long referenceHz,
                                           bool vcoInRange, int onlyCode = -1)
{
    std::optional<DividerWords> best;
    for (int RDW = lowestRDW; RDW <= highestRDW; ++RDW) {
        const MultiplierRange allowed = allowedMultipliers(referenceHz, RDW, vcoInRange);
        if (!comparesFastEnough(referenceHz, RDW) || allowed.first > allowed.last)
            continue;
        for (int code = 0; code < dividerCodes; ++code) {
            if (onlyCode >= 0 && code != onlyCode)
                continue;
            const long long below = requestHz * (RDW + 2) * outputDivideFor(code) / referenceHz;
            for (const long long multiplier : {below, below + 1}) {
                const auto VDW =
                    static_cast<int>(std::clamp(multiplier, allowed.first, allowed.last) - 8);
                const DividerWords candidate{code, RDW, VDW};
                if (!best || isBetterSetting(requestHz, referenceHz, candidate, *best))
                    best = candidate;
            }
        }
    }
    return best;
}

bool isReference(long long referenceHz)
{
    return referenceHz >= lowestReferenceHz && referenceHz <= highestReferenceHz;
}

} // namespace

std::optional<DividerWords> planPrecisely(long long requestHz, long long referenceHz)
{
    if (!isReference(referenceHz))
        return std::nullopt;
    const ReachableRange reachable = reachableRange(referenceHz);
    if (requestHz < reachable.lowestHz || requestHz > reachable.highestHz)
        return std::nullopt;
    return nearestSetting(requestHz, referenceHz, true);
}

std::optional<DividerWords> planBeyondVcoRange(long long requestHz, long long referenceHz)
{
    constexpr int divideBy10 = 0;
    constexpr int divideBy2 = 1;
    if (!isReference(referenceHz) || requestHz <= 0)
        return std::nullopt;
    const ReachableRange reachable = reachableRange(referenceHz);
    if (requestHz >= reachable.lowestHz && requestHz <= reachable.highestHz)
        return nearestSetting(requestHz, referenceHz, true);
    // The VCO is 2 x divide x CLK2: the highest divide keeps it nearest 55 MHz
    // below the range, the lowest nearest 400 MHz above it.
    return nearestSetting(requestHz, referenceHz, false,
                          requestHz < reachable.lowestHz ? divideBy10 : divideBy2);
}

} // namespace vortak
