// vortak-cli: plans frequencies and sets the board from scripts, with the
// window's own plan and serial link, and without a display.
//
// This part is the standard library only: it answers --version, --help and
// plan's plain forms alone and leaves everything else to the commands
// (cli/command_line.cpp), loaded only then with Qt.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_module.h"
#include "cli/help_text.h"
#include "cli/plan_command.h"
#include "version.h"

namespace {

bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// What "vortak-cli --version", "--help", "--help COMMAND" and
// "COMMAND --help" print; the commands answer every other form (and these
// forms the same). Nothing for any other arguments.
std::optional<std::string> answerOf(int argc, char* argv[])
{
    if (argc == 2 &&
        (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-v"))
        return "vortak-cli " VORTAK_VERSION "\n";
    if (argc == 2 && isHelp(argv[1]))
        return vortak::cli::helpText(std::string());
    if (argc == 3 && isHelp(argv[1]) != isHelp(argv[2])) {
        const std::string command = isHelp(argv[1]) ? argv[2] : argv[1];
        if (vortak::cli::isCommand(command))
            return vortak::cli::helpText(command);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<std::string> answer = answerOf(argc, argv)) {
        std::fwrite(answer->data(), 1, answer->size(), stdout);
        return 0;
    }
    if (const auto request = vortak::cli::plainPlanRequest(argc, argv))
        return vortak::cli::plan(*request);
    return vortak::cli::runCommands(argc, argv);
}
