#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// What every command of vortak-cli shares: the exit statuses, the usage text,
// the options and reading frequency arguments.
namespace vortak::cli {

enum ExitStatus { done = 0, portFailed = 1, badUsage = 2 };

// Prints the problem and the usage lines on standard error; returns badUsage.
int refuse(const std::string& problem);

// The frequencies named on the command line, each moved to the 20 kHz grid.
std::optional<std::vector<int>> frequenciesFrom(const QStringList& arguments);

void describeOptions(QCommandLineParser& parser);

} // namespace vortak::cli
