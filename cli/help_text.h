#pragma once

#include <string>

// What vortak-cli says about itself: the usage lines and the help, for the
// whole program or for one command ("vortak-cli set --help").
namespace vortak::cli {

// The usage lines of every command.
std::string usageLines();

// Only our own options, with one example for each command.
std::string helpText();

// One command's usage, options, notes and example; the whole help for a
// command that does not exist.
std::string helpText(const std::string& command);

// Whether the command exists, and so which options it takes.
bool isCommand(const std::string& command);

// Whether the command takes the option (its long name, such as "port").
bool takesOption(const std::string& command, const std::string& option);

} // namespace vortak::cli
