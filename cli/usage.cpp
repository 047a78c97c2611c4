#include "cli/usage.h"

#include <iostream>

#include "cli/plan_report.h"

namespace vortak::cli {

namespace {

constexpr const char* usage = "usage: vortak-cli plan [--csv | --json] (--all | KHZ...)\n"
                              "       vortak-cli set KHZ --port PORT [--store]\n"
                              "       vortak-cli ports";

} // namespace

int refuse(const std::string& problem)
{
    std::cerr << "vortak-cli: " << problem << "\n" << usage << std::endl;
    return badUsage;
}

std::optional<std::vector<int>> frequenciesFrom(const QStringList& arguments)
{
    std::vector<int> frequencies;
    for (const QString& argument : arguments) {
        const auto read = readFrequencyArgument(argument.toStdString());
        if (!read.problem.empty()) {
            refuse(read.problem);
            return std::nullopt;
        }
        if (read.offGrid)
            std::cerr << "vortak-cli: " << argument.toStdString()
                      << " kHz is off the 20 kHz grid; using " << read.frequencyKHz << " kHz\n";
        frequencies.push_back(read.frequencyKHz);
    }
    return frequencies;
}

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Plans ICS307-2 frequencies and sets the board on a serial port.\n\n"
        "  plan KHZ...     what the window would show and send for each frequency\n"
        "  set KHZ         sends the apply frame to --port, and with --store the store frame\n"
        "  ports           the serial ports present, and whether this user may open them\n\n"
        "KHZ is a decimal number from 2000 to 120000, moved to the nearest 20 kHz step.\n"
        "PORT is what the window's COMx box takes: a number n is COMn, anything else a "
        "device.\nExit status: 0 done, 1 the port failed, 2 bad usage.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("command", "plan, set or ports");
    parser.addOptions({
        {"all", "plan: every slider frequency, 2000 to 120000 kHz in steps of 20"},
        {"csv", "plan: comma-separated values with a header row"},
        {"json", "plan: JSON Lines, one object per frequency"},
        {"port", "set: the board's port", "PORT"},
        {"store", "set: then make the board store the word in its EEPROM"},
    });
}

} // namespace vortak::cli
