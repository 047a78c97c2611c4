#pragma once

#include <string>

#include "cli/plan_report.h"
#include "plan/precise_plan.h"
#include "plan/word_decode.h"

// What vortak-cli prints for a precise plan: the fields of the grid's plan
// output, with the reference and the output divide beside them.
namespace vortak::cli {

struct PrecisePlanned {
    long long requestHz;
    long long referenceHz;
    DividerWords words;
    ProgrammingWord word;
    ChipClocks clocks;
    double errorPpm; // CLK2 against the request, from the exact error
};

// The request must lie in the reference's reachable range.
PrecisePlanned plannedPrecisely(long long requestHz, long long referenceHz);

std::string preciseHeader(Format format); // empty for JSON Lines
std::string preciseRow(Format format, const PrecisePlanned& planned);

} // namespace vortak::cli
