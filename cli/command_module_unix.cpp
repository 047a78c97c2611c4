#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/command_module.h"

namespace vortak::cli {

namespace {

// The module's place beside the program, wherever the program was put:
// VORTAK_CLI_MODULE is its path from the program's folder, as installed and
// in the build tree alike.
std::string modulePath()
{
    std::string program(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= program.size())
        return VORTAK_CLI_MODULE; // no /proc: from the working folder, which the message names
    program.resize(static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + VORTAK_CLI_MODULE;
}

int missingCommands(const std::string& why)
{
    std::fprintf(stderr, "vortak-cli: its commands cannot be loaded: %s\n", why.c_str());
    return 1; // the status of a command that could not do its work
}

} // namespace

// The module links Qt, whose libraries (ICU, glib, PCRE2 and the rest) cost
// some 1.5 ms of every start: only a command that needs them loads them.
// It stays loaded until the program ends, its static objects with it.
int runCommands(int argc, char* argv[])
{
    const std::string path = modulePath();
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr)
        return missingCommands(dlerror());
    using Entry = int (*)(int, char*[]);
    const auto run = reinterpret_cast<Entry>(dlsym(module, "vortak_cli_run"));
    if (run == nullptr)
        return missingCommands(path + " has no vortak_cli_run");
    return run(argc, argv);
}

} // namespace vortak::cli
