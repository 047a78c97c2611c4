#pragma once

#include <string>
#include <vector>

// The Vortak programs running from one folder, which an uninstall or an
// upgrade of that folder must wait for: their files cannot be replaced or
// removed while they run, and they may hold a board's lock.
namespace vortak::setup {

struct RunningPrograms {
    std::vector<std::string> named; // "vortak.exe (process 4242)"
    bool complete;                  // false: the system's list of processes could not be read
};

RunningPrograms vortakProgramsRunningFrom(const std::wstring& folder);

} // namespace vortak::setup
