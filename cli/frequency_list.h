#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A list of frequencies for vortak-cli list, as a person writes it: a
// frequency in kHz a line, and after it, optionally, the dwell in ms to keep
// it before the next ("14318.18 500"). Blank lines and lines starting with #
// are passed over.
namespace vortak::cli {

struct ListEntry {
    int line;                   // from 1
    std::string kHz;            // as written, read by the frequency readers
    std::optional<int> dwellMs; // this line's own dwell
};

struct FrequencyList {
    std::vector<ListEntry> entries;
    int badLine = 0; // the first line that is no entry, with why
    std::string problem;
};

FrequencyList readFrequencyList(std::string_view text);

} // namespace vortak::cli
