/*
 * Splits a programming word into its fields, computes the clocks they produce and lists the limits
 * they break. The clocks are doubles for display, while the limits are checked apart from them in
 * whole Hz, so rounding cannot tip a word that sits exactly on a limit. A word outside the limits
 * is still decoded in full.
 */
#include "plan/word_decode.h"

#include "plan/chip_output.h"
#include "plan/precise_plan.h"

namespace vortak {

namespace {

std::vector<std::string> limitsBroken(long long referenceHz, const DividerWords& words)
{
    std::vector<std::string> broken;
    if (words.RDW < lowestRDW)
        broken.push_back("RDW below 1");
    if (words.VDW < lowestVDW)
        broken.push_back("VDW below 4");
    // Both sides are multiplied by RDW + 2 to avoid a division. At 20 MHz with RDW 10 and VDW 4,
    // 480 million is less than 55 million x 12 = 660 million: the VCO runs at 40 MHz, too low.
    const long long vcoTimesDivider = 2 * referenceHz * (words.VDW + 8);
    if (vcoTimesDivider < lowestVcoHz * (words.RDW + 2))
        broken.push_back("VCO below 55 MHz");
    if (vcoTimesDivider > highestVcoHz * (words.RDW + 2))
        broken.push_back("VCO above 400 MHz");
    if (referenceHz < lowestComparisonHz * (words.RDW + 2))
        broken.push_back("reference / (RDW + 2) below 200 kHz");
    return broken;
}

} // namespace

ChipClocks chipClocks(long long referenceHz, const DividerWords& words)
{
    // This local hides the 20000 kHz constant of the same name, so the reference passed in counts.
    const double referenceKHz = static_cast<double>(referenceHz) / 1000;
    // The same order of operations as vcoFrequency, giving the same double at 20 MHz. RDW 0 still
    // divides by 2.
    const double vco = (2.0 * referenceKHz) * (words.VDW + 8) / (words.RDW + 2);
    const double clk1 = vco / outputDivideFor(words.dividerCode);
    return {vco, clk1, clk1 / 2};
}

DecodedWord decodeWord(const ProgrammingWord& word, long long referenceHz)
{
    const DividerWords words = dividerWordsOf(word);
    return {fixedBitsOf(word), words, outputDivideFor(words.dividerCode),
            chipClocks(referenceHz, words), limitsBroken(referenceHz, words)};
}

} // namespace vortak
