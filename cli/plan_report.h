#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plan/chip_output.h"
#include "plan/frequency_plan.h"
#include "plan/programming_word.h"

// What vortak-cli prints for a frequency: what the window would show and
// send, and what the chip makes of it. Plain functions over plain records.
namespace vortak::cli {

struct PlannedFrequency {
    FrequencyPlan plan;
    ProgrammingWord word;
    ChipOutput output;
};

// Every slider frequency has a plan; so has any frequency on the 20 kHz grid
// from 2000 to 120000 kHz.
PlannedFrequency planned(int frequencyKHz);

// A frequency argument: a decimal number of kHz from 2000 to 120000, moved to
// the nearest 20 kHz step as the window does (an exact half to the even step).
struct FrequencyArgument {
    int frequencyKHz = 0; // on the grid; 0 when the argument is refused
    bool offGrid = false; // the argument was moved to the grid
    std::string problem;  // why the argument is refused
};
FrequencyArgument readFrequencyArgument(std::string_view text);

enum class Format { Table, Csv, Json };

std::string header(Format format); // empty for JSON Lines
std::string row(Format format, const PlannedFrequency& planned);

} // namespace vortak::cli
