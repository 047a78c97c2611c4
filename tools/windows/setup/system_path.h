#pragma once

#include <string>

// The system PATH in the registry (the value Path of the key
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment),
// edited in full whatever its
// length: read whole, changed by one entry, written back with the type it
// had (REG_EXPAND_SZ stays REG_EXPAND_SZ) and read back to see that it holds
// what was written; then the programs running are told that it changed.
// Anything unexpected leaves it as it was.
namespace vortak::setup {

enum class PathVerdict {
    Changed,     // the entry added or taken out
    NothingToDo, // already on it, or not on it
    LeftAlone,   // something unexpected; not written
    WriteFailed, // written, but it does not read back as written
};

struct PathOutcome {
    PathVerdict verdict;
    std::string said; // one line for the installer's log
};

PathOutcome addToSystemPath(const std::wstring& folder);
PathOutcome removeFromSystemPath(const std::wstring& folder);

} // namespace vortak::setup
