#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/programming_word.h"

// Reading the other values of the command line. Each reader returns the
// value, or refuses the argument through refuse() (the reason and the usage
// on standard error) and returns nothing. Frequencies: frequency_reading.h.
namespace vortak::cli {

// --ref KHZ, 5000 to 27000 kHz; the default reference when not given.
std::optional<long long> readReference(const std::optional<std::string>& text);

// A byte, 0 to 255 in decimal or in hexadecimal after 0x; empty for anything else.
std::optional<int> byteValue(std::string_view text);

// Three bytes a word, each as byteValue reads it.
std::optional<std::vector<ProgrammingWord>> wordsFrom(const std::vector<std::string>& arguments);

// A dwell: a whole number of ms, 0 to a day; empty for anything else.
std::optional<int> dwellValue(std::string_view text);

// --dwell MS, as dwellValue reads it.
std::optional<int> readDwell(std::string_view text);

// The name of a COM port, such as "COM3", given where a number belongs.
bool looksLikeComName(std::string_view port);

// An argument such as "-15020", which the option reader would take for options.
bool looksLikeNegativeNumber(std::string_view argument);

} // namespace vortak::cli
