#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Reading a decimal number as people and instruments write it: an optional
// sign, digits with an optional decimal point ("8000", "+8000.5", ".5",
// "5."), and an optional exponent ("1.5e4", "2E-3"). The digits are kept as
// written, so a number converts exactly, and nothing depends on the locale.
// The window's typed value, vortak-cli's kHz and the instrument's numbers
// all read with it; each caller says what it takes around the number.
namespace vortak {

struct DecimalNumber {
    bool negative = false;
    bool signWritten = false;
    std::string digits;     // the significant digits, no leading zeros; empty for 0
    long long exponent = 0; // the power of ten of the last digit, held within +-10^9
};

struct DecimalSyntax {
    bool blanksAroundExponent = false; // "1.9 E 7", "1.9E 7", as IEEE 488.2 allows
};

struct DecimalReading {
    DecimalNumber number;
    std::size_t length = 0; // the characters the number took
};

// The number at the front of the text; empty when none stands there. An
// exponent letter without digits after it is not part of the number.
std::optional<DecimalReading> readDecimal(std::string_view text, DecimalSyntax syntax = {});

// The nearest double, of the number's sign: infinite beyond the largest
// double, 0 below the smallest.
double nearestDouble(const DecimalNumber& number);

enum class Rounding {
    Exact,            // only a whole number converts
    HalfAwayFromZero, // to the nearest whole one
};

// The number times 10^scale as a whole number of at most `mostDigits`
// digits; empty past them, or when Exact and the number is not whole.
std::optional<long long> wholeNumber(const DecimalNumber& number, int scale, Rounding rounding,
                                     int mostDigits);

} // namespace vortak
