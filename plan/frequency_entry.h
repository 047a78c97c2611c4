#pragma once

#include <string>
#include <string_view>

// How the slider and a typed value map to frequencies on the 20 kHz grid.
// Plain functions, shared by the window and the command line.
namespace vortak {

inline constexpr int lowestPosition = 100;   // 2000 kHz
inline constexpr int highestPosition = 6000; // 120000 kHz
inline constexpr int initialPosition = 400;  // 8000 kHz
inline constexpr int kHzPerPosition = 20;
inline constexpr double highestTypedKHz = 120000;

int frequencyAtPosition(int position);

// The leading decimal number of the text: optional sign, digits, decimal point
// and exponent, with blanks and tabs skipped wherever they stand. Reading stops
// at the first character that cannot continue the number; a text without one
// reads as 0. A number beyond what a double holds reads as the largest double
// of its sign, one too close to zero as 0.
double readTypedNumber(std::string_view text);

// What the reading above leaves after the number, blanks taken out: "MHz" of
// "15 MHz", ",020" of "15,020"; the whole text when it holds no number.
std::string textAfterTypedNumber(std::string_view text);

// The slider position nearest to the typed kHz, an exact half going to the
// even neighbour, bounded to the slider's range; NaN gives the lowest position.
int sliderPositionFor(double typedKHz);

} // namespace vortak
