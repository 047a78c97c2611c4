#pragma once

#include <optional>

#include "plan/programming_word.h"

// Planning any frequency the chip can make, from any reference crystal the
// datasheet allows: every output divider, every RDW 1..127 and VDW 4..511.
// Frequencies are whole Hz, and every comparison is exact.
namespace vortak {

inline constexpr long long lowestReferenceHz = 5'000'000;
inline constexpr long long highestReferenceHz = 27'000'000;
inline constexpr long long defaultReferenceHz = 20'000'000;
inline constexpr int lowestRDW = 1;
inline constexpr int highestRDW = 127;
inline constexpr int lowestVDW = 4;
inline constexpr int highestVDW = 511;
inline constexpr long long lowestVcoHz = 55'000'000;
inline constexpr long long highestVcoHz = 400'000'000;
inline constexpr long long lowestComparisonHz = 200'000; // Fref / (RDW + 2)

// An exact ratio of whole numbers, such as a frequency in Hz.
struct Ratio {
    long long numerator;
    long long denominator; // above 0
};

// CLK2 = Fref x (VDW + 8) / ((RDW + 2) x output divide): the VCO, 2 x Fref x
// (VDW + 8) / (RDW + 2), through the output divider, and halved.
Ratio clk2Hz(long long referenceHz, const DividerWords& words);

// Whether the datasheet allows the pair: RDW 1..127, VDW 4..511, the VCO
// within 55 to 400 MHz and the comparison frequency at least 200 kHz.
bool isAllowedPair(long long referenceHz, int RDW, int VDW);

// The whole Hz that lie between the lowest and the highest CLK2 of any
// allowed setting; a request outside them has no setting on its far side.
struct ReachableRange {
    long long lowestHz;
    long long highestHz;
};
ReachableRange reachableRange(long long referenceHz);

// The allowed setting whose CLK2 is nearest the request. Of equal errors the
// lowest RDW wins (the highest comparison frequency), then the highest VCO
// (both give the least jitter), then the lowest divider code. Empty for a
// request outside the reachable range or a reference outside 5 to 27 MHz.
std::optional<DividerWords> planPrecisely(long long requestHz, long long referenceHz);

// Any request, as the window's own ends are planned: inside the reachable
// range as planPrecisely plans it; outside, with the VCO let outside 55 to
// 400 MHz but kept nearest it (the output divider by 10 below the range, by
// 2 above), the nearest setting of RDW, VDW and comparison frequency as
// allowed, picked by the same rule. Empty for a reference outside 5 to 27 MHz.
std::optional<DividerWords> planBeyondVcoRange(long long requestHz, long long referenceHz);

// Whether a is nearer the request than b, or as near and preferred by the
// rule above: the order planPrecisely picks by.
bool isBetterSetting(long long requestHz, long long referenceHz, const DividerWords& a,
                     const DividerWords& b);

} // namespace vortak
