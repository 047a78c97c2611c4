#include "cli/command_line.h"
#include "cli/command_module.h"

namespace vortak::cli {

// Linked into the program: a Windows program loads its DLLs at its start
// whatever it then does.
int runCommands(int argc, char* argv[]) { return vortak_cli_run(argc, argv); }

} // namespace vortak::cli
