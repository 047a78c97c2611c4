#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>

// What every command of vortak-cli shares: the exit statuses, the usage and
// help texts, the options, and which options each command takes.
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

void describeOptions(QCommandLineParser& parser);

// The arguments with "--" before a negative correction of reference
// ("reference 1 -2.4ppm"), which the option reader would take for options.
QStringList withNegativeCorrections(QStringList arguments);

// Refuses, in our own words, what the option reader would refuse in its
// own: an unknown option, an option without its value or with one it does
// not take, and an argument such as "-15020", which it would read as the
// options -1, -5, -0 .... Empty when every argument reads.
std::optional<int> refuseUnreadableArguments(const QStringList& arguments);

// Refuses an option given to a command that does not take it, such as
// "plan --store"; empty when each option belongs to the command.
std::optional<int> refuseForeignOptions(const QCommandLineParser& options, const QString& command);

// The value of an option, when given.
std::optional<std::string> valueOf(const QCommandLineParser& options, const QString& name);

// --port PORT, refused when missing or, where COM ports are numbers, named
// like "COM3".
std::optional<std::string> portFrom(const QCommandLineParser& options, const QString& command);

} // namespace vortak::cli
