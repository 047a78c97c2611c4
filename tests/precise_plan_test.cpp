// The precise search against a plain brute force over every allowed setting,
// and the fast grid search against the full one.
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

#include "plan/frequency_plan.h"
#include "plan/precise_plan.h"

namespace vortak {
namespace {

// The divisor for each divider code, indexed by the code. The divisors are not in order: code 0
// divides by 10, the most, and code 1 by 2, the least.
constexpr int divideOfCode[8] = {10, 2, 8, 4, 5, 7, 3, 6};

// Every divider code, RDW 1..127 and VDW 4..511 the datasheet allows, the
// nearest CLK2 kept; of equal errors the lowest RDW, then the highest VCO,
// then the lowest code. Errors compared as exact fractions. Given a code,
// only that one is tried and the VCO's 55 to 400 MHz are not asked.
std::optional<DividerWords> bruteForce(long long requestHz, long long referenceHz,
                                       int onlyCode = -1)
{
    // A single code lifts only the VCO limits. The ranges of RDW and VDW and the 200 kHz floor
    // below still hold.
    const bool vcoFree = onlyCode >= 0;
    std::optional<DividerWords> best;
    // The smallest error so far, as a fraction in Hz. The starting values are never compared,
    // because the first allowed setting is taken while best is still empty.
    long long bestNumerator = 0;
    long long bestDenominator = 1;
    for (int code = 0; code < 8; ++code) {
        if (vcoFree && code != onlyCode)
            continue;
        for (int RDW = 1; RDW <= 127; ++RDW) {
            for (int VDW = 4; VDW <= 511; ++VDW) {
                // Kept multiplied by RDW + 2 so that no division rounds at the limits. With 20
                // MHz, RDW 1 and VDW 22 this is 1,200,000,000, equal to 400 MHz x 3, and so still
                // allowed.
                const long long vcoTimes = 2 * referenceHz * (VDW + 8); // VCO x (RDW + 2)
                const bool vcoOutside =
                    vcoTimes < 55'000'000LL * (RDW + 2) || vcoTimes > 400'000'000LL * (RDW + 2);
                // The reference divided by RDW + 2 must be at least 200 kHz. At 20 MHz that allows
                // RDW up to 98, where 20 MHz / 100 is exactly 200 kHz.
                if ((vcoOutside && !vcoFree) || referenceHz < 200'000LL * (RDW + 2))
                    continue;
                // CLK2 is referenceHz x (VDW + 8) over this denominator, which is the VCO divided
                // by twice the divisor. The request is scaled by the same denominator below, so
                // the error stays a whole number over it.
                const long long denominator = static_cast<long long>(RDW + 2) * divideOfCode[code];
                const long long numerator =
                    std::llabs(referenceHz * (VDW + 8) - requestHz * denominator);
                // Two fractions are compared by cross-multiplying. For the requests and crystals
                // used here the products stay far below the limit of long long.
                const long long left = numerator * bestDenominator;
                const long long right = bestNumerator * denominator;
                // The codes form the outer loop, so an equal error on a lower RDW can turn up
                // after one on a higher RDW. The ties must therefore be decided here and not by
                // the order of the search. At one RDW, the higher VDW is the higher VCO.
                const bool better =
                    !best || left < right ||
                    (left == right &&
                     (RDW < best->RDW || (RDW == best->RDW && VDW > best->VDW) ||
                      (RDW == best->RDW && VDW == best->VDW && code < best->dividerCode)));
                if (better) {
                    best = DividerWords{code, RDW, VDW};
                    bestNumerator = numerator;
                    bestDenominator = denominator;
                }
            }
        }
    }
    return best;
}

struct Request {
    const char* shows;
    long long requestHz;
    long long referenceHz;
    // 0 means the row doesn't check it, which is unambiguous because RDW starts at 1.
    int RDW = 0; // the RDW chosen, where the row is about it
};

const Request awkwardRequests[] = {
    {"NTSC colour-burst multiple", 14'318'180, 20'000'000},
    {"audio clock 24.576 MHz", 24'576'000, 20'000'000},
    {"audio clock 22.5792 MHz", 22'579'200, 20'000'000},
    {"the top edge, VCO at 400 MHz", 100'000'000, 20'000'000},
    {"the bottom edge, VCO at 55 MHz", 2'750'000, 20'000'000},
    {"one Hz inside the bottom edge", 2'750'001, 20'000'000},
    {"one Hz inside the top edge", 99'999'999, 20'000'000},
    {"a third of 100 MHz", 33'333'333, 20'000'000},
    {"exact from the default crystal", 74'250'000, 20'000'000},
    {"equal errors on the lowest RDW", 40'000'000, 20'000'000},
    {"the lowest RDW before a higher VCO", 27'000'000, 20'000'000},
    {"a prime number of Hz", 10'000'019, 20'000'000},
    {"from the lowest crystal", 14'318'180, 5'000'000},
    {"from the highest crystal", 99'999'001, 27'000'000},
    {"from a 14.31818 MHz crystal", 3'579'545, 14'318'180},
    {"from a 14.31818 MHz crystal, its own top edge", 99'996'321, 14'318'180},
    {"from an odd crystal", 48'000'000, 19'999'999},
    // RDW 127 compares at 200 kHz or more only from 25.8 MHz up.
    {"from a 25.8 MHz crystal at its highest RDW", 2'779'231, 25'800'000, 127},
    {"from the highest crystal at its highest RDW", 4'792'854, 27'000'000, 127},
    {"1 Hz below 25.8 MHz, RDW 127 is not allowed", 2'779'231, 25'799'999, 11},
};

TEST(PreciseSearch, AgreesWithBruteForceOnAwkwardFrequencies)
{
    for (const Request& request : awkwardRequests) {
        SCOPED_TRACE(request.shows);
        const auto expected = bruteForce(request.requestHz, request.referenceHz);
        // Without this, two empty results would count as agreement and the row would prove
        // nothing.
        ASSERT_TRUE(expected.has_value());
        const auto words = planPrecisely(request.requestHz, request.referenceHz);
        EXPECT_EQ(words, expected);
        // The result is looked into only if there is one. A missing plan has already failed the
        // comparison above.
        if (request.RDW != 0 && words) {
            EXPECT_EQ(words->RDW, request.RDW);
        }
    }
}

// A board whose crystal was measured at -2.4 ppm, 19999.952 kHz: what
// --precise plans for it is the nearest any setting makes from that crystal.
TEST(PreciseSearch, AgreesWithBruteForceFromACrystalMeasuredAtMinus2Point4Ppm)
{
    // 20,000,000 Hz less 2.4 millionths of it, which is 48 Hz.
    constexpr long long measuredHz = 19'999'952;
    // The reachable edges move with the crystal, so they are computed from the measured value and
    // tried as requests themselves.
    const ReachableRange reachable = reachableRange(measuredHz);
    // The first four are where a 20000 kHz crystal's nearest setting is another.
    std::vector<long long> requests = {3'343'999,          9'475'984,          10'059'983,
                                       14'926'638,         14'318'180,         24'576'000,
                                       reachable.lowestHz, reachable.highestHz};
    // The step is one Hz short of 5 MHz, so the requests drift off round values: 3,000,000, then
    // 7,999,999, then 12,999,998.
    for (long long hertz = 3'000'000; hertz < reachable.highestHz; hertz += 4'999'999)
        requests.push_back(hertz);
    for (const long long requestHz : requests) {
        SCOPED_TRACE(std::to_string(requestHz) + " Hz");
        const auto expected = bruteForce(requestHz, measuredHz);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(planPrecisely(requestHz, measuredHz), expected);
    }
}

TEST(PreciseSearch, AgreesWithBruteForceOnASeededRandomSample)
{
    // The fixed seed repeats the same sample on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261223);
    std::uniform_int_distribution<long long> references(lowestReferenceHz, highestReferenceHz);
    for (int sample = 0; sample < 300; ++sample) {
        // Every third sample uses the default crystal, and the others draw one from the whole
        // permitted range.
        const long long referenceHz = sample % 3 == 0 ? defaultReferenceHz : references(random);
        const ReachableRange reachable = reachableRange(referenceHz);
        // The range depends on the crystal just chosen, so the distribution is made anew for each
        // sample. Staying inside it means that a plan should exist.
        const long long requestHz = std::uniform_int_distribution<long long>(
            reachable.lowestHz, reachable.highestHz)(random);
        SCOPED_TRACE(std::to_string(requestHz) + " Hz from " + std::to_string(referenceHz));
        EXPECT_EQ(planPrecisely(requestHz, referenceHz), bruteForce(requestHz, referenceHz));
    }
}

// The ratio is the unreduced fraction: RDW 1, VDW 4 and code 0 give 20 MHz x 12 over 3 x 10, so
// 240,000,000 / 30, which is 8 MHz.
struct Choice {
    const char* shows;
    long long requestHz;
    DividerWords words;
    Ratio clk2Hz;
};

// For 40 MHz on RDW 1, VDW + 8 must be six times the divisor. Divisors 2, 3, 4 and 5 fit, with the
// VCO at 160, 240, 320 and 400 MHz, while 6 would need 480 MHz. The highest allowed VCO wins,
// hence code 4 with VDW 22.
const Choice choices[] = {
    {"exact: 8000 kHz on RDW 1", 8'000'000, {0, 1, 4}, {240'000'000, 30}},
    {"ties: 40000 kHz by four dividers on RDW 1, the VCO at 400 MHz wins",
     40'000'000,
     {4, 1, 22},
     {600'000'000, 15}},
    {"ties: 27000 kHz on RDW 2 (VCO 270 MHz) before RDW 18 (378 MHz)",
     27'000'000,
     {4, 2, 19},
     {540'000'000, 20}},
    {"0.13 ppm: 14318.18 kHz", 14'318'180, {2, 9, 55}, {1'260'000'000, 88}},
    {"11 ppm: 24576 kHz", 24'576'000, {7, 57, 427}, {8'700'000'000, 354}},
    {"-11 ppm: 22579.2 kHz", 22'579'200, {4, 74, 421}, {8'580'000'000, 380}},
    {"the top edge is exact, VCO at 400 MHz", 100'000'000, {1, 1, 22}, {600'000'000, 6}},
};

TEST(PreciseSearch, ChoosesTheNearestThenTheLowestRdwThenTheHighestVco)
{
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.shows);
        const auto words = planPrecisely(choice.requestHz, defaultReferenceHz);
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, choice.words);
        const Ratio clk2 = clk2Hz(defaultReferenceHz, *words);
        // Numerator and denominator are checked separately, so a reduced fraction of the same
        // value would fail.
        EXPECT_EQ(clk2.numerator, choice.clk2Hz.numerator);
        EXPECT_EQ(clk2.denominator, choice.clk2Hz.denominator);
    }
}

// The window's ends and beyond the allowed settings: 2000 and 120000 kHz
// from every crystal, and the Hz just outside the reachable range.
TEST(PreciseSearch, BeyondTheVcoRangeAgreesWithBruteForceWithTheVcoFree)
{
    for (const long long referenceHz :
         {lowestReferenceHz, 14'318'180LL, defaultReferenceHz, highestReferenceHz}) {
        const ReachableRange reachable = reachableRange(referenceHz);
        for (const long long requestHz : {2'000'000LL, 2'500'000LL, reachable.lowestHz - 1,
                                          reachable.highestHz + 1, 110'000'000LL, 120'000'000LL}) {
            SCOPED_TRACE(std::to_string(requestHz) + " Hz from " + std::to_string(referenceHz));
            // Below the range the largest divisor brings the VCO closest to its lower limit, and
            // above the range the smallest does the same at the upper limit. Brute force is held
            // to that one code.
            const int code = requestHz < reachable.lowestHz ? 0 : 1; // divide by 10 or 2
            EXPECT_EQ(planBeyondVcoRange(requestHz, referenceHz),
                      requestHz <= reachable.highestHz && requestHz >= reachable.lowestHz
                          ? bruteForce(requestHz, referenceHz)
                          : bruteForce(requestHz, referenceHz, code));
        }
    }
    // The window's top: the VCO at 480 MHz, as the window has it.
    EXPECT_EQ(planBeyondVcoRange(120'000'000, defaultReferenceHz), (DividerWords{1, 1, 28}));
    // Inside the reachable range the VCO limits still count, and the result must be the ordinary
    // precise plan.
    EXPECT_EQ(planBeyondVcoRange(50'000'000, defaultReferenceHz),
              planPrecisely(50'000'000, defaultReferenceHz));
    // Freeing the VCO doesn't free the crystal: one Hz above the highest reference is still
    // refused.
    EXPECT_FALSE(planBeyondVcoRange(10'000'000, highestReferenceHz + 1));
}

TEST(PreciseSearch, RefusesWhatNoAllowedSettingReaches)
{
    EXPECT_EQ(reachableRange(defaultReferenceHz).lowestHz, 2'750'000);
    EXPECT_EQ(reachableRange(defaultReferenceHz).highestHz, 100'000'000);
    EXPECT_EQ(reachableRange(14'318'180).lowestHz, 2'750'598);
    // The edge is the last whole Hz inside the range: RDW 29, VDW 425 and divisor 2 make about
    // 99,996,321.6 Hz. One Hz more is refused further down, even though that setting is less than
    // 1 Hz away.
    EXPECT_EQ(reachableRange(14'318'180).highestHz, 99'996'321);
    EXPECT_FALSE(planPrecisely(2'749'999, defaultReferenceHz));
    EXPECT_FALSE(planPrecisely(100'000'001, defaultReferenceHz));
    EXPECT_FALSE(planPrecisely(99'996'322, 14'318'180));
    EXPECT_FALSE(planPrecisely(10'000'000, lowestReferenceHz - 1));
    EXPECT_FALSE(planPrecisely(10'000'000, highestReferenceHz + 1));
    EXPECT_TRUE(planPrecisely(10'000'000, lowestReferenceHz));
    EXPECT_TRUE(planPrecisely(10'000'000, highestReferenceHz));
}

TEST(PreciseSearch, KeepsToTheDatasheetsPairs)
{
    // The arguments are the reference, RDW and VDW. Here the VCO is 2 x 20 MHz x 22 / 16 = 55 MHz,
    // and the limit itself is allowed.
    EXPECT_TRUE(isAllowedPair(defaultReferenceHz, 14, 14));  // VCO exactly 55 MHz
    EXPECT_FALSE(isAllowedPair(defaultReferenceHz, 14, 13)); // just below
    EXPECT_TRUE(isAllowedPair(defaultReferenceHz, 1, 22));   // VCO exactly 400 MHz
    EXPECT_FALSE(isAllowedPair(defaultReferenceHz, 1, 23));  // just above
    EXPECT_TRUE(isAllowedPair(defaultReferenceHz, 98, 511)); // 20 MHz / 100 = 200 kHz
    EXPECT_TRUE(isAllowedPair(27'000'000, 127, 511));        // 27 MHz / 129 > 200 kHz
    EXPECT_FALSE(isAllowedPair(25'000'000, 127, 511));       // 25 MHz / 129 < 200 kHz
    // VDW 131 puts the VCO at about 55.6 MHz, inside its limits. The refusal one Hz lower can
    // therefore come only from the 200 kHz floor.
    EXPECT_TRUE(isAllowedPair(25'800'000, 127, 131));        // 25.8 MHz / 129 = 200 kHz
    EXPECT_FALSE(isAllowedPair(25'799'999, 127, 131));       // just below
    // The VCO would be 240 MHz here and about 147 MHz in the next line, both allowed, so it is the
    // bounds on RDW and VDW that refuse these pairs.
    EXPECT_FALSE(isAllowedPair(defaultReferenceHz, 0, 4));   // RDW from 1
    EXPECT_FALSE(isAllowedPair(defaultReferenceHz, 1, 3));   // VDW from 4
}

// Every field, the doubles bit for bit, as the full search of 49 x 502 pairs.
void expectSamePlan(int frequency)
{
    const auto fast = planFrequency(frequency);
    const auto full = planFrequencyByFullSearch(frequency);
    // Both searches must agree on whether there is a plan at all, so two refusals count as the
    // same result.
    ASSERT_EQ(fast.has_value(), full.has_value()) << frequency;
    if (!full)
        return;
    ASSERT_EQ(fast->dividerCode, full->dividerCode) << frequency;
    ASSERT_EQ(fast->vcoTarget, full->vcoTarget) << frequency;
    ASSERT_EQ(fast->RDW, full->RDW) << frequency;
    ASSERT_EQ(fast->VDW, full->VDW) << frequency;
    // ASSERT_EQ compares doubles with ==, without any tolerance, so a sum done in another order
    // could already fail here.
    ASSERT_EQ(fast->fVCO, full->fVCO) << frequency;
    ASSERT_EQ(fast->error, full->error) << frequency;
    ASSERT_EQ(fast->frequency, full->frequency) << frequency;
}

TEST(FastGridSearch, GivesTheFullSearchsPlanOnEverySliderFrequency)
{
    // Steps of 20 from 2000 to 120000 make 5901 frequencies, both ends included.
    for (int frequency = 2000; frequency <= 120000; frequency += 20)
        expectSamePlan(frequency);
}

TEST(FastGridSearch, GivesTheFullSearchsPlanOverAWideIntegerRange)
{
    // 37 shares no factor with 20, so most of these values fall between the slider's steps.
    // Negative frequencies and 0 are included, and there too the two searches must agree.
    for (int frequency = -1000; frequency <= 200000; frequency += 37)
        expectSamePlan(frequency);
    // Around each of these values all 61 integers from 30 below to 30 above are tried, since steps
    // of 37 could jump over a change right at the edge.
    for (const int edge : {0, 15000, 30000, 60000, 100000, 120000, 124500, 130000})
        for (int frequency = edge - 30; frequency <= edge + 30; ++frequency)
            expectSamePlan(frequency);
}

} // namespace
} // namespace vortak
