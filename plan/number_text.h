#pragma once

#include <string>

// How Vortak writes numbers, the same in every locale: a point before the
// decimals, no grouping of digits. Built on std::to_chars, which no locale
// setting reaches (printf's "%f" follows LC_NUMERIC once a program has called
// setlocale, as every Qt program does).
namespace vortak {

// With a fixed number of decimals, as "%.3f": 15020.408.
std::string fixedText(double value, int decimals);

// The same with a sign always in front, as "%+.3f": +0.127, -11.190.
std::string signedFixedText(double value, int decimals);

// The shortest text that reads back as the same double, never with an
// exponent: 400000, 2038.4615384615383.
std::string shortestText(double value);

// In significant digits, as "%.6g": 1.23457e+10.
std::string significantText(double value, int digits);

// Whole Hz as kHz without trailing zeros: 14318180 is "14318.18".
std::string kHzText(long long hertz);

// The text with blanks in front to fill the width, as "%10s".
std::string rightAligned(const std::string& text, std::size_t width);

// The same texts written at the end of out, for a report of many numbers
// built in one buffer.
void appendFixed(std::string& out, double value, int decimals);
void appendSignedFixed(std::string& out, double value, int decimals);
void appendShortest(std::string& out, double value);
void appendKHz(std::string& out, long long hertz);
void appendWhole(std::string& out, long long value);
// Blanks in front of what was written from `start` on, to fill the width.
void alignRight(std::string& out, std::size_t start, std::size_t width);

} // namespace vortak
