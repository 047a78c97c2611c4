#pragma once

#include <optional>
#include <string>

#include "cli/frequency_reading.h"
#include "cli/word_fields.h"
#include "plan/precise_plan.h"

// What vortak-cli prints for a request, on the grid or with --precise: the
// word sent for it and what the chip makes of it, with the error against the
// request as given. One record and one set of columns for both.
namespace vortak::cli {

struct PlanRow {
    std::string requestText;    // the request in kHz, as given: "14318.18"
    std::optional<int> gridKHz; // the slider frequency, on the grid
    WordReport report;
    double errorPpm; // output against the request
};

// The window's word for the request, moved to the grid, and what the chip
// makes of it from the crystal (the word is always the one for 20000 kHz).
PlanRow plannedOnGrid(const GridRequest& request, long long crystalHz = defaultReferenceHz);

// The nearest word to 1 Hz; the request must lie in the reference's reach.
PlanRow plannedPrecisely(long long requestHz, long long referenceHz);

enum class Format { Table, Csv, Json };

// Each line written at the end of out, with its newline: the header (none
// for JSON Lines), and each row.
void appendHeader(std::string& out, Format format);
void appendRow(std::string& out, Format format, const PlanRow& planned);

// The fields of a row's JSON object, without its braces, for the objects
// of set and sweep.
void appendRowJsonFields(std::string& out, const PlanRow& planned);

// What set and sweep print of each frame: the frequency it is for ("15020",
// the slider frequency on the grid, the request with --precise) and what the
// chip makes of it ("output 15020.408 kHz, +27.174 ppm", and "against 15015
// kHz" when the request was moved to the grid).
std::string frequencyText(const PlanRow& planned);
std::string outcomeText(const PlanRow& planned);

} // namespace vortak::cli
