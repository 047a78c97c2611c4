#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>

#include "cli/refusal.h"

// What every command of vortak-cli shares on Qt's option reader: the
// options, and which options each command takes (the exit statuses and the
// refusals: cli/refusal.h).
namespace vortak::cli {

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
