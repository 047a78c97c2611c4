// Reading any programming word back: its fields, what the chip makes of it,
// and the datasheet's limits it breaks.
#include <gtest/gtest.h>

#include "plan/chip_output.h"
#include "plan/frequency_plan.h"
#include "plan/precise_plan.h"
#include "plan/word_decode.h"

namespace vortak {
namespace {

struct DecodeRow {
    const char* shows;
    ProgrammingWord word;
    long long referenceHz;
    int fixedBits;
    // In the order divider code, RDW, VDW, which is not the order of the bits in the word.
    DividerWords words;
    int outputDivide;
    double clk2KHz;
    std::vector<std::string> outsideLimits;
};

// The first row traced: 60 is 0b111100, so the fixed bits are 7 and the code is 4, which divides
// by 5. VDW is 2 × 88 + 0 = 176 and RDW is 47, so CLK2 is 20000 × (176 + 8) / ((47 + 2) × 5) =
// 15020.408 kHz. The VCO runs at CLK2 × 2 × output divide: 2750 × 2 × 10 gives 55 MHz exactly,
// which is still allowed.
const DecodeRow decodeRows[] = {
    {"15020 kHz from the slider", {60, 88, 47}, 20'000'000, 7, {4, 47, 176}, 5, 15020.408, {}},
    {"odd VDW in Byte3's top bit", {57, 56, 140}, 20'000'000, 7, {1, 12, 113}, 2, 86428.571, {}},
    {"every field at its widest",
     {63, 255, 255},
     20'000'000,
     7,
     {7, 127, 511},
     6,
     13410.853,
     {"reference / (RDW + 2) below 200 kHz"}},
    {"another crystal", {60, 88, 47}, 10'000'000, 7, {4, 47, 176}, 5, 7510.204, {}},
    {"other fixed bits", {0xFC, 88, 47}, 20'000'000, 0b11111, {4, 47, 176}, 5, 15020.408, {}},
    {"2020 kHz from the slider: the VCO below 55 MHz",
     {56, 22, 178},
     20'000'000,
     7,
     {0, 50, 45},
     10,
     2038.462,
     {"VCO below 55 MHz"}},
    {"120000 kHz from the slider: the VCO above 400 MHz",
     {57, 20, 2},
     20'000'000,
     7,
     {1, 2, 40},
     2,
     120000.000,
     {"VCO above 400 MHz"}},
    {"VCO at 55 MHz is inside", {56, 7, 14}, 20'000'000, 7, {0, 14, 14}, 10, 2750.000, {}},
    {"VCO at 400 MHz is inside", {57, 16, 2}, 20'000'000, 7, {1, 2, 32}, 2, 100000.000, {}},
    {"RDW 98: the comparison frequency at 200 kHz is allowed",
     {57, 200, 98},
     20'000'000,
     7,
     {1, 98, 400},
     2,
     40800.000,
     {}},
    {"RDW 99: the comparison frequency just below 200 kHz",
     {57, 200, 99},
     20'000'000,
     7,
     {1, 99, 400},
     2,
     40396.040,
     {"reference / (RDW + 2) below 200 kHz"}},
    {"RDW 0 and VDW 3",
     {56, 1, 128},
     20'000'000,
     7,
     {0, 0, 3},
     10,
     11000.000,
     {"RDW below 1", "VDW below 4"}},
};

TEST(WordDecode, ReadsTheFieldsTheClocksAndTheLimitsBroken)
{
    for (const DecodeRow& row : decodeRows) {
        SCOPED_TRACE(row.shows);
        const DecodedWord decoded = decodeWord(row.word, row.referenceHz);
        EXPECT_EQ(decoded.fixedBits, row.fixedBits);
        EXPECT_EQ(decoded.words, row.words);
        EXPECT_EQ(decoded.outputDivide, row.outputDivide);
        // The table gives three decimals, so half a unit of the last one is the tolerance.
        EXPECT_NEAR(decoded.clocks.clk2KHz, row.clk2KHz, 0.0005);
        EXPECT_DOUBLE_EQ(decoded.clocks.clk1KHz, 2 * decoded.clocks.clk2KHz);
        EXPECT_DOUBLE_EQ(decoded.clocks.vcoKHz, decoded.clocks.clk1KHz * row.outputDivide);
        // Compares the order too: the RDW complaint comes before the VDW one.
        EXPECT_EQ(decoded.outsideLimits, row.outsideLimits);
    }
}

// Walks all 5901 slider positions. The clocks are compared exactly, without a tolerance, so the
// decoder has to round the way the planner does; reordering the arithmetic in either can break
// this.
TEST(WordDecode, GivesBackWhatTheSliderPlanSaysOfEveryWord)
{
    for (int frequency = 2000; frequency <= 120000; frequency += 20) {
        // Dereferenced unchecked, so every step of the grid must have a plan.
        const FrequencyPlan plan = *planFrequency(frequency);
        const ChipOutput output = chipOutput(plan);
        const DecodedWord decoded = decodeWord(makeWord(plan), defaultReferenceHz);
        ASSERT_EQ(decoded.clocks.clk2KHz, output.clk2KHz) << frequency;
        ASSERT_EQ(decoded.clocks.vcoKHz, plan.fVCO) << frequency;
        // Also demands that a slider word whose VCO is in range breaks no RDW, VDW or comparison
        // frequency limit.
        ASSERT_EQ(decoded.outsideLimits.empty(), output.vcoRangeCrossed == 0) << frequency;
    }
}

TEST(WordDecode, GivesBackEveryPreciseSetting)
{
    // The ends follow from the VCO limits: 55 MHz / (2 × 10) = 2.75 MHz and 400 MHz / (2 × 2) =
    // 100 MHz. The uneven step keeps the requests off round frequencies; the last one tried is
    // 99,947,006 Hz.
    for (long long requestHz = 2'750'000; requestHz <= 100'000'000; requestHz += 97'003) {
        const DividerWords words = *planPrecisely(requestHz, defaultReferenceHz);
        const DecodedWord decoded = decodeWord(makeWord(words), defaultReferenceHz);
        ASSERT_EQ(decoded.words, words) << requestHz;
        ASSERT_EQ(decoded.fixedBits, fixedBits) << requestHz;
        ASSERT_TRUE(decoded.outsideLimits.empty()) << requestHz;
    }
}

} // namespace
} // namespace vortak
