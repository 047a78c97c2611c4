#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vortak::cli {

// What "vortak-cli plan" was asked: its options and its frequencies as given.
struct PlanRequest {
    bool all = false;
    bool csv = false;
    bool json = false;
    bool precise = false;
    std::optional<std::string> reference; // --ref KHZ
    std::vector<std::string> frequencies;
    // The crystal kept for the board of --port, found before planning (with
    // Qt, cli/board_crystals): what the output is for, and with --precise
    // the reference planned for. Never in a plain form.
    std::optional<long long> crystalHz = {};
};

// The request of a plan command line in its plain forms, read without Qt:
// "plan", then --all, --csv, --json, --precise, --ref KHZ (or --ref=KHZ)
// with --precise, and frequencies, each an ASCII word that starts with no
// "-". Nothing for any other command line, which Qt's option reader reads
// (cli/command_line.cpp); on these forms the two agree.
std::optional<PlanRequest> plainPlanRequest(int argc, const char* const argv[]);

} // namespace vortak::cli
