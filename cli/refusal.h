#pragma once

#include <string>

// The exit statuses of vortak-cli and how it refuses a command line, on the
// standard library alone.
namespace vortak::cli {

// 1 also when plan could not plan one of its frequencies and planned the others,
// when plot could not write its chart, and when decode --csv could not read
// its file or a line of it.
enum ExitStatus {
    done = 0,
    portFailed = 1,
    notPlanned = 1,
    notWritten = 1,
    notRead = 1,
    badUsage = 2
};

// Prints the problem and the usage lines on standard error; returns badUsage.
int refuse(const std::string& problem);

// For a value that cannot be used, such as a frequency out of range: prints
// the problem alone, which names the value; returns badUsage.
int refuseValue(const std::string& problem);

} // namespace vortak::cli
