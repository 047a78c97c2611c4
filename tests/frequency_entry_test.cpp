/*
 * Checks the path from typed text to a slider position, and the text of the result lines. The
 * first two tests walk tables, one comparing the number read, the other passing that number on to
 * the position. A third hands over doubles directly, and the last compares whole output strings.
 * Each table row runs under a trace label, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "plan/frequency_entry.h"
#include "ui/result_lines.h"

namespace vortak {
namespace {

constexpr double largest = std::numeric_limits<double>::max();

struct ReadRow {
    // Either the input itself or a key that textFor swaps for a longer input.
    const char* text;
    double value;
};

const ReadRow readRows[] = {
    {"5000", 5000},
    {"12 000", 12000},
    {"\t5 0 0 0", 5000},
    {"+5000", 5000},
    {"-5", -5},
    {"1e5", 100000},
    {"1.5E3x", 1500},
    {".5e4", 5000},
    {"-.5", -0.5},
    {"5000abc", 5000},
    {"1e", 1},
    {"1e+", 1},
    {"abc", 0},
    {"", 0},
    {".", 0},
    {"-", 0},
    {"0x10", 0},
    {"inf", 0},
    {"nan", 0},
    {"1e400", largest},
    {"-1e400", -largest},
    {"1e-400", 0},
    {"5,5", 5},
    {"5000.", 5000},
    {"1e+400", largest},
    {"underflow below the smallest double gives 0", 0},
    {"overflow with a negative exponent still overflows", largest},
    {"negative overflow", -largest},
};

// Rows whose text is too long to write out: named in the table, built here.
std::string textFor(const ReadRow& row)
{
    const std::string name = row.text;
    // The key must match its table row exactly. Unmatched, the words themselves would be read, and
    // text without a number also gives 0, so this row would pass without testing underflow.
    if (name == "underflow below the smallest double gives 0")
        return "." + std::string(323, '0') + "1"; // 1e-324
    if (name == "overflow with a negative exponent still overflows")
        return "2" + std::string(308, '0') + "e-0"; // 2e308
    // Ten zeros and then the 9 make -9e-11, and e320 lifts that to -9e309, beyond the largest
    // double.
    if (name == "negative overflow")
        return "-." + std::string(10, '0') + "9e320";
    return name;
}

TEST(TypedFrequency, ReadsTheLeadingDecimalNumber)
{
    for (const ReadRow& row : readRows) {
        SCOPED_TRACE(row.text);
        // The comparison is exact, with no tolerance.
        EXPECT_EQ(readTypedNumber(textFor(row)), row.value);
    }
}

struct PositionRow {
    const char* shows;
    const char* text;
    int position;
};

// One position is 20 kHz, bounded to 100 through 6000. Halves go to the even position: 5010 / 20 =
// 250.5 gives 250, while 5030 / 20 = 251.5 gives 252.
const PositionRow positionRows[] = {
    {"exact step", "5000", 250},
    {"half goes to the even neighbour below", "5010", 250},
    {"half goes to the even neighbour above", "5030", 252},
    {"below a half goes down", "5009.9", 250},
    {"above a half goes up", "5010.1", 251},
    {"1990 rounds up to the lowest position", "1990", 100},
    {"2010 rounds to the even lowest position", "2010", 100},
    {"119990 rounds to the even highest position", "119990", 6000},
    {"above 120000 is bounded", "250000", 6000},
    {"huge exponent is bounded", "1e400", 6000},
    {"blanks inside are skipped", "12 000", 600},
    {"exponent", "1e5", 5000},
    {"trailing text is ignored", "5000abc", 250},
    {"text without a number gives the lowest", "abc", 100},
    {"negative gives the lowest", "-5", 100},
    {"empty gives the lowest", "", 100},
    {"hexadecimal is not a number", "0x10", 100},
    {"huge negative gives the lowest", "-1e400", 100},
};

TEST(TypedFrequency, RoundsAndBoundsToASliderPosition)
{
    for (const PositionRow& row : positionRows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(sliderPositionFor(readTypedNumber(row.text)), row.position);
    }
}

TEST(TypedFrequency, EveryDoubleHasASliderPosition)
{
    struct Row {
        const char* shows;
        double kHz;
        int position;
    };
    // Typed text gives no NaN or infinity in the table above, so these go in directly. Converting
    // either to an int is undefined in C++, so they have to be settled before any conversion.
    const Row rows[] = {
        {"NaN gives the lowest", std::numeric_limits<double>::quiet_NaN(), 100},
        {"infinity gives the highest", std::numeric_limits<double>::infinity(), 6000},
        {"minus infinity gives the lowest", -std::numeric_limits<double>::infinity(), 100},
        {"smallest denormal gives the lowest", std::numeric_limits<double>::denorm_min(), 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(sliderPositionFor(row.kHz), row.position);
    }
}

TEST(ResultLines, WriteEachNumberWithASignPosition)
{
    const FrequencyPlan plan{86420, 1, 345680, 345714.2857, 12, 113, 34.2857};
    EXPECT_EQ(settingsLine(plan), " 86420  345714   12   113");
    // 42790.6977 prints as 42790: the fraction is cut off, where rounding would give 42791.
    const FrequencyPlan roundsDown{2140, 0, 42800, 42790.6977, 41, 38, 9.3023};
    EXPECT_EQ(settingsLine(roundsDown), " 2140  42790   41   38");
    EXPECT_EQ(bytesLine({57, 56, 140}), " 57  56  140");
    // A minus takes the place that a blank holds before the positive numbers above.
    EXPECT_EQ(signedText(-7), "-7");
}

} // namespace
} // namespace vortak
