#pragma once

namespace vortak::cli {

// Runs vortak-cli's commands (cli/command_line.h) on the arguments, loading
// them first where they are a module of their own; returns the program's
// exit status.
int runCommands(int argc, char* argv[]);

} // namespace vortak::cli
