#pragma once

#include <optional>

namespace vortak {

// The ICS307-2 makes its VCO from a 20000 kHz reference through the reference
// divider (RDW + 2) and the VCO divider 2 × (VDW + 8); the output divider then
// brings the VCO down to the requested frequency.
inline constexpr int referenceKHz = 20000;

struct FrequencyPlan {
    int frequency;   // requested output frequency, kHz
    int dividerCode; // output-divider code, 0 to 7
    int vcoTarget;   // VCO frequency the band asks for, kHz
    double fVCO;     // VCO frequency of the chosen pair, kHz
    int RDW;         // reference divider word, 2 to 50
    int VDW;         // VCO divider word, 10 to 511
    double error;    // |fVCO - vcoTarget|, kHz
};

// The divider code and VCO target of the band the frequency falls in.
struct Band {
    int dividerCode;
    int vcoTarget;
};
Band bandFor(int frequencyKHz);

double vcoFrequency(int RDW, int VDW);

// The pair of RDW 2..50 and VDW 10..511 whose fVCO is nearest the band's
// target; among equal errors the smallest RDW, then the smallest VDW, wins.
// Empty when no pair comes within 10000 kHz of the target, which happens only
// far outside 2000 to 120000 kHz. Tries only the two VDW beside the target
// for each RDW, and gives what the full search gives, field for field.
std::optional<FrequencyPlan> planFrequency(int frequencyKHz);

// The same plan by trying every one of the 49 x 502 pairs in order, keeping a
// pair only when its error is strictly below the best so far: the definition
// planFrequency keeps to.
std::optional<FrequencyPlan> planFrequencyByFullSearch(int frequencyKHz);

} // namespace vortak
