#pragma once

// vortak-cli's commands, which need Qt. On Linux they are a module of their
// own, loaded only when a command runs (cli/command_module_unix.cpp), so that
// --version and --help start no more than the standard library; on Windows
// they are linked into the program.
#if defined(__GNUC__) && !defined(_WIN32)
#define VORTAK_CLI_ENTRY __attribute__((visibility("default")))
#else
#define VORTAK_CLI_ENTRY
#endif

// Reads the arguments as the program got them and runs the command they
// name; returns the program's exit status.
extern "C" VORTAK_CLI_ENTRY int vortak_cli_run(int argc, char* argv[]);
