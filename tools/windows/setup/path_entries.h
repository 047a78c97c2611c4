#pragma once

#include <string>
#include <string_view>

// The system PATH as text: entries separated by ';'. An edit made here and
// undone here gives back the text it started from, character for
// character, so that an install and an uninstall leave the PATH as it was.
namespace vortak::setup {

enum class EntryEdit { Made, NothingToDo };

struct EditedPath {
    EntryEdit edit;
    std::wstring path; // the whole new text; the old one when nothing was to do
};

// Windows' spelling rules for one folder: letters in either case, and a
// trailing backslash or none.
bool sameFolder(std::wstring_view entry, std::wstring_view folder);

// The folder appended as ";folder" (alone on an empty PATH), unless an entry
// already names it. An empty entry left before it by a PATH ending in ';'
// is kept, so that taking the folder out again restores that ending.
EditedPath withEntry(const std::wstring& path, const std::wstring& folder);

// The last entry written exactly as the folder taken out, with the ';'
// before it (after it, when it comes first); failing that, the last entry
// naming the same folder. Every other character stays.
EditedPath withoutEntry(const std::wstring& path, const std::wstring& folder);

} // namespace vortak::setup
