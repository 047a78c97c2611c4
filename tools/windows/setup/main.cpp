// vortak-setup-helper: what the Vortak installer and uninstaller cannot do
// safely in their own script language, whose strings hold at most 1024
// characters. Each command prints one line for the installer's log and
// exits with a code the installer acts on.
//   vortak-setup-helper path add <folder>     puts the folder on the system PATH once
//   vortak-setup-helper path remove <folder>  takes that entry out again, and nothing else
//   vortak-setup-helper running <folder>      names the Vortak programs running from the folder
//   vortak-setup-helper records <folder>      removes the boards' files no program holds
#include "tools/windows/setup/record_folder.h"
#include "tools/windows/setup/running_programs.h"
#include "tools/windows/setup/system_path.h"
#include "tools/windows/setup/text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using namespace vortak::setup;

// The exit codes the installer script tells apart.
enum Exit : int {
    Done = 0,
    NothingToDo = 1,
    LeftAlone = 2,   // something unexpected: nothing was changed
    WriteFailed = 3, // a change did not hold
    Running = 4,     // Vortak programs run from the folder
    Usage = 64,
};

int say(int code, const std::string& line)
{
    std::fputs((line + "\r\n").c_str(), stdout);
    std::fflush(stdout);
    return code;
}

int pathCommand(const std::wstring& action, const std::wstring& folder)
{
    PathOutcome outcome{};
    if (action == L"add")
        outcome = addToSystemPath(folder);
    else if (action == L"remove")
        outcome = removeFromSystemPath(folder);
    else
        return say(Usage, "path: add or remove, not " + narrow(action));
    switch (outcome.verdict) {
    case PathVerdict::Changed:
        return say(Done, outcome.said);
    case PathVerdict::NothingToDo:
        return say(NothingToDo, outcome.said);
    case PathVerdict::LeftAlone:
        return say(LeftAlone, outcome.said);
    case PathVerdict::WriteFailed:
        return say(WriteFailed, outcome.said);
    }
    return say(LeftAlone, "the system PATH was left as it was");
}

int runningCommand(const std::wstring& folder)
{
    const RunningPrograms running = vortakProgramsRunningFrom(folder);
    if (!running.complete)
        return say(Running, "the running programs cannot be listed, so Vortak may be running");
    if (running.named.empty())
        return say(Done, "no Vortak program runs from " + narrow(folder));
    std::string names;
    for (std::size_t i = 0; i < running.named.size() && i < 4; ++i)
        names += (i ? ", " : "") + running.named[i];
    if (running.named.size() > 4)
        names += " and " + std::to_string(running.named.size() - 4) + " more";
    return say(Running, "Vortak is running from " + narrow(folder) + ": " + names);
}

int recordsCommand(const std::wstring& folder)
{
    const FolderClearing clearing = clearRecordFolder(folder);
    const std::string where = narrow(folder);
    if (!clearing.unexpected.empty())
        return say(LeftAlone, where + " was left as it was: " + clearing.unexpected);
    if (clearing.absent)
        return say(Done, "there is no " + where + " to clear");
    if (clearing.folderGone)
        return say(Done, where + ": " + std::to_string(clearing.removed) +
                             " files of the boards removed, and the folder");
    std::string kept;
    for (std::size_t i = 0; i < clearing.kept.size() && i < 6; ++i)
        kept += (i ? ", " : "") + clearing.kept[i];
    if (clearing.kept.size() > 6)
        kept += " and " + std::to_string(clearing.kept.size() - 6) + " more";
    return say(NothingToDo, where + ": " + std::to_string(clearing.removed) +
                                " files of the boards removed; kept " + kept);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"path" && argc == 4)
        return pathCommand(argv[2], argv[3]);
    if (command == L"running" && argc == 3)
        return runningCommand(argv[2]);
    if (command == L"records" && argc == 3)
        return recordsCommand(argv[2]);
    return say(Usage, "usage: vortak-setup-helper path add|remove <folder> | running <folder> | "
                      "records <folder>");
}
