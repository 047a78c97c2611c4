#pragma once

#include <string>
#include <vector>

// What the programs keep per board in %ProgramData%\Vortak (its lock, the
// record of a frame cut short, its hand-off file), removed at uninstall
// where no running program holds it, and the folder with them once empty.
// A file a program holds open stays, as does anything not Vortak's.
namespace vortak::setup {

struct FolderClearing {
    int removed = 0;
    std::vector<std::string> kept; // "board-COM1.lock (in use)"
    bool absent = false;           // there was no folder
    bool folderGone = false;       // removed, once empty
    std::string unexpected;        // set when the folder was left untouched
};

FolderClearing clearRecordFolder(const std::wstring& folder);

} // namespace vortak::setup
