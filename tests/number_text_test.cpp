// Vortak's numbers in every locale: what a program that takes the user's
// locale (as every Qt program does) writes for each kind of number.
#include <clocale>
#include <gtest/gtest.h>
#include <string>

#include "plan/number_text.h"

namespace vortak {
namespace {

struct TextRow {
    const char* shows;
    std::string written;
    std::string expected;
};

// The environment's locale for the test's length, as a Qt program takes it;
// the suite runs once under de_DE.UTF-8, whose decimal separator is a comma.
class UsersLocale {
public:
    UsersLocale() : before(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, ""); }
    ~UsersLocale() { std::setlocale(LC_ALL, before.c_str()); }

private:
    std::string before;
};

TEST(NumberText, IsTheSameInEveryLocale)
{
    const UsersLocale locale;
    const TextRow rows[] = {
        {"output with three decimals", fixedText(15020.408163265306, 3), "15020.408"},
        {"rounded half away in binary", fixedText(2038.4615384615383, 3), "2038.462"},
        {"no decimals", fixedText(55, 0), "55"},
        {"a sign before a positive ppm", signedFixedText(0.127, 3), "+0.127"},
        {"a sign before a negative ppm", signedFixedText(-11.19, 3), "-11.190"},
        {"zero is positive", signedFixedText(0, 3), "+0.000"},
        {"shortest, without exponent", shortestText(400000), "400000"},
        {"shortest keeps every bit", shortestText(40769.230769230766), "40769.230769230766"},
        {"six significant digits", significantText(1.234567e10, 6), "1.23457e+10"},
        {"kHz from Hz", kHzText(14'318'180), "14318.18"},
        {"whole kHz from Hz", kHzText(20'000'000), "20000"},
        {"one Hz", kHzText(2'750'001), "2750.001"},
        {"below zero", kHzText(-1'500), "-1.5"},
        {"zero without a sign", kHzText(0), "0"},
        {"aligned right", rightAligned("8000", 6), "  8000"},
        {"too long to align", rightAligned("1234567", 6), "1234567"},
    };
    for (const TextRow& row : rows)
        EXPECT_EQ(row.written, row.expected) << row.shows;
}

} // namespace
} // namespace vortak
