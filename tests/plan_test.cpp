/*
 * Checks the way from a frequency in kHz to the chip's setting, by tables of worked values and by
 * sweeps from 2000 to 120000 in steps of 20. planFrequency() picks a divider code and an RDW and
 * VDW pair, makeWord() packs them into three bytes, and the simulator's sim::readWord() unpacks
 * these, so that packing and decoding check each other. chipOutput() goes straight from the plan
 * to the output frequency and must agree with the decoder.
 */
#include <gtest/gtest.h>

#include "plan/chip_output.h"
#include "plan/frequency_plan.h"
#include "plan/programming_word.h"
#include "tools/simulator/frame_decoder.h"

namespace vortak {
namespace {

struct PlanRow {
    const char* shows;
    int frequency;
    int dividerCode;
    int vcoTarget;
    int RDW;
    int VDW;
    double fVCO;
    double error;
};

// The rows fit fVCO = 40000 * (VDW + 8) / (RDW + 2) kHz: 15020 gives 40000 * 184 / 49 = 150204.08,
// 4.08 off its target. The target is the frequency times 20, 10, 6 or 4, changing just above
// 15000, 30000 and 60000. In the tie at 30020, RDW 6 with VDW 28 would give 180000 too.
const PlanRow planRows[] = {
    {"lowest frequency hits exactly", 2000, 0, 40000, 16, 10, 40000, 0},
    {"initial slider frequency", 8000, 0, 160000, 3, 12, 160000, 0},
    {"15000 stays in the first band", 15000, 0, 300000, 2, 22, 300000, 0},
    {"15020 opens the second band", 15020, 4, 150200, 47, 176, 150204.08, 4.08},
    {"30000 stays in the second band", 30000, 4, 300000, 2, 22, 300000, 0},
    {"first pair met wins a tie", 30020, 6, 180120, 2, 10, 180000, 120},
    {"60000 stays in the third band", 60000, 6, 360000, 2, 28, 360000, 0},
    {"60020 opens the fourth band", 60020, 1, 240080, 2, 16, 240000, 80},
    {"inexact fVCO", 86420, 1, 345680, 12, 113, 345714.29, 34.29},
    {"best pair at the last RDW", 2020, 0, 40400, 50, 45, 40769.23, 369.23},
    {"best pair at the last RDW and VDW", 99820, 1, 399280, 50, 511, 399230.77, 49.23},
    {"highest frequency hits exactly", 120000, 1, 480000, 2, 40, 480000, 0},
};

TEST(FrequencyPlan, ChoosesTheNearestPairInTheBand)
{
    for (const PlanRow& row : planRows) {
        SCOPED_TRACE(row.shows);
        const auto plan = planFrequency(row.frequency);
        // Ends the test on a missing plan, before the lines below read through it.
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->frequency, row.frequency);
        EXPECT_EQ(plan->dividerCode, row.dividerCode);
        EXPECT_EQ(plan->vcoTarget, row.vcoTarget);
        EXPECT_EQ(plan->RDW, row.RDW);
        EXPECT_EQ(plan->VDW, row.VDW);
        // The table gives two decimals, so half of the last one is allowed.
        EXPECT_NEAR(plan->fVCO, row.fVCO, 0.005);
        EXPECT_NEAR(plan->error, row.error, 0.005);
    }
}

TEST(FrequencyPlan, GivesNoPlanWhenNoPairComesNearTheTarget)
{
    // With RDW from 2 to 50 and VDW from 10 to 511, the VCO reaches from about 13846 to 5190000
    // kHz. A target of 0 lies below that, and 2000000 at the top band's multiplier of 4 lies above
    // it.
    EXPECT_FALSE(planFrequency(0).has_value());
    EXPECT_FALSE(planFrequency(2'000'000).has_value());
}

TEST(FrequencyPlan, EverySliderFrequencyHasAPlanThatItsWordCarries)
{
    double largestError = 0;
    for (int frequency = 2000; frequency <= 120000; frequency += 20) {
        SCOPED_TRACE(frequency);
        const auto plan = planFrequency(frequency);
        ASSERT_TRUE(plan.has_value());
        EXPECT_LT(plan->error, 451);
        EXPECT_DOUBLE_EQ(plan->error, std::abs(plan->fVCO - plan->vcoTarget));
        EXPECT_GE(plan->RDW, 2);
        EXPECT_LE(plan->RDW, 50);
        EXPECT_GE(plan->VDW, 10);
        EXPECT_LE(plan->VDW, 511);
        const ProgrammingWord word = makeWord(*plan);
        EXPECT_EQ(word.Byte1 >> 3, 0b00111);
        EXPECT_EQ(word.Byte1 & 0b111, plan->dividerCode);
        // VDW takes nine bits: the upper eight fill Byte2 and the lowest is the top bit of Byte3,
        // so 113 comes back from 56 and 140 as 112 + 1.
        EXPECT_EQ((word.Byte2 << 1) | (word.Byte3 >> 7), plan->VDW);
        EXPECT_EQ(word.Byte3 & 0x7F, plan->RDW);
        largestError = std::max(largestError, plan->error);
    }
    EXPECT_GT(largestError, 400); // the search is not trivially exact everywhere
}

struct WordRow {
    const char* shows;
    int dividerCode;
    int RDW;
    int VDW;
    ProgrammingWord word;
};

const WordRow wordRows[] = {
    {"8000 kHz", 0, 3, 12, {56, 6, 3}},
    {"2000 kHz", 0, 16, 10, {56, 5, 16}},
    {"15020 kHz, code 4", 4, 47, 176, {60, 88, 47}},
    {"60020 kHz, code 1", 1, 2, 16, {57, 8, 2}},
    {"odd VDW sets the top bit of Byte3", 1, 12, 113, {57, 56, 140}},
    {"120000 kHz", 1, 2, 40, {57, 20, 2}},
    {"every field at its widest", 7, 127, 511, {63, 255, 255}},
};

TEST(ProgrammingWord, PacksCodeVdwAndRdw)
{
    for (const WordRow& row : wordRows) {
        SCOPED_TRACE(row.shows);
        // Filled by position, with RDW before VDW, so a new order of the plan's fields must be
        // followed here. The word depends on the code, RDW and VDW alone; the rest stays 0.
        const FrequencyPlan plan{0, row.dividerCode, 0, 0, row.RDW, row.VDW, 0};
        EXPECT_EQ(makeWord(plan), row.word);
    }
}

TEST(ProgrammingWord, ChipReadsEveryWordAsThePlannedFrequency)
{
    for (int frequency = 2000; frequency <= 120000; frequency += 20) {
        SCOPED_TRACE(frequency);
        const auto plan = planFrequency(frequency);
        const ProgrammingWord word = makeWord(*plan);
        const sim::ChipSettings chip = sim::readWord(word.Byte1, word.Byte2, word.Byte3);
        EXPECT_EQ(chip.VDW, plan->VDW);
        EXPECT_EQ(chip.RDW, plan->RDW);
        // The output divider and the final halving undo the band's VCO multiplier.
        const double multiplier = double(plan->vcoTarget) / frequency;
        // At 15020 the multiplier is 150200 / 15020 = 10, so the chip must divide by 5 and then by
        // 2.
        EXPECT_EQ(chip.outputDivide * 2, multiplier);
        // The VCO's error shrinks by the same multiplier, 4.08 / 10 = 0.408 kHz at 15020; the 1e-9
        // leaves room for rounding.
        EXPECT_NEAR(chip.clk2KHz, frequency, plan->error / multiplier + 1e-9);
    }
}

struct OutputRow {
    const char* shows;
    int frequency;
    double clk2KHz;
    long long errorPpm;
    int vcoRangeCrossed;
};

// errorPpm is signed and rounded to the nearest: 100100 is off by 96.078 kHz, or 959.8 ppm, given
// as 960. The range is judged by the VCO reached, not by its target: 100020 aims at 400080 kHz but
// gets 400000, which is still inside.
const OutputRow outputRows[] = {
    {"lowest frequency: exact, VCO below 55 MHz", 2000, 2000.000, 0, -1},
    {"2020 misses by 9139 ppm, VCO below 55 MHz", 2020, 2038.462, 9139, -1},
    {"inside the VCO range", 8000, 8000.000, 0, 0},
    {"VCO just inside 400 MHz", 99820, 99807.692, -123, 0},
    {"VCO at 400 MHz is still inside", 100020, 100000.000, -200, 0},
    {"first VCO above 400 MHz", 100100, 100196.078, 960, 1},
    {"second band opens below the VCO range", 15020, 15020.408, 27, 0},
    {"highest frequency: exact, VCO at 480 MHz", 120000, 120000.000, 0, 1},
};

TEST(ChipOutput, IsTheVcoThroughTheOutputDividerAndTheHalving)
{
    for (const OutputRow& row : outputRows) {
        SCOPED_TRACE(row.shows);
        const ChipOutput output = chipOutput(*planFrequency(row.frequency));
        EXPECT_NEAR(output.clk2KHz, row.clk2KHz, 0.0005);
        EXPECT_EQ(output.errorPpm, row.errorPpm);
        EXPECT_EQ(output.vcoRangeCrossed, row.vcoRangeCrossed);
    }
}

TEST(ChipOutput, AgreesWithTheChipOnEverySliderFrequency)
{
    for (int frequency = 2000; frequency <= 120000; frequency += 20) {
        const auto plan = planFrequency(frequency);
        const ProgrammingWord word = makeWord(*plan);
        const sim::ChipSettings chip = sim::readWord(word.Byte1, word.Byte2, word.Byte3);
        // Allows only a few units in the last place, so the plan's fVCO and the value decoded from
        // the bytes must agree almost to the bit.
        EXPECT_DOUBLE_EQ(chipOutput(*plan).clk2KHz, chip.clk2KHz) << frequency;
    }
}

} // namespace
} // namespace vortak
