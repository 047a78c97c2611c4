/*
 * Edits a semicolon-separated path as plain text, so that whatever lies outside the edited entry
 * keeps its spelling. Adding and removing share one scan that returns the position of the last
 * matching entry; they differ in how strictly they match and in which separator goes with the
 * entry.
 */
#include "tools/windows/setup/path_entries.h"

#include <algorithm>
#include <optional>

namespace vortak::setup {

namespace {

struct Span {
    std::size_t begin;
    std::size_t end; // one past the entry's last character
};

std::wstring_view withoutTrailingBackslash(std::wstring_view folder)
{
    if (!folder.empty() && folder.back() == L'\\')
        folder.remove_suffix(1);
    return folder;
}

wchar_t asciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - L'a' + L'A' : c; }

template <typename Matches> std::optional<Span> lastEntry(const std::wstring& path, Matches matches)
{
    std::optional<Span> found;
    std::size_t begin = 0;
    for (;;) {
        // Without a further ';' the search gives npos, which min turns into the end of the text. A
        // path ending in ';' thus yields a last, empty entry.
        const std::size_t end = std::min(path.find(L';', begin), path.size());
        if (matches(std::wstring_view(path).substr(begin, end - begin)))
            found = Span{begin, end};
        if (end == path.size())
            return found;
        begin = end + 1;
    }
}

} // namespace

bool sameFolder(std::wstring_view entry, std::wstring_view folder)
{
    entry = withoutTrailingBackslash(entry);
    folder = withoutTrailingBackslash(folder);
    // Empty entries match nothing, not even an empty folder.
    if (entry.size() != folder.size() || entry.empty())
        return false;
    for (std::size_t i = 0; i < entry.size(); ++i)
        if (asciiUpper(entry[i]) != asciiUpper(folder[i]))
            return false;
    return true;
}

EditedPath withEntry(const std::wstring& path, const std::wstring& folder)
{
    if (lastEntry(path, [&](std::wstring_view entry) { return sameFolder(entry, folder); }))
        return {EntryEdit::NothingToDo, path};
    return {EntryEdit::Made, path.empty() ? folder : path + L';' + folder};
}

EditedPath withoutEntry(const std::wstring& path, const std::wstring& folder)
{
    // The exact spelling goes first, so that an older entry for the same folder in another
    // spelling is not taken instead.
    auto found = lastEntry(path, [&](std::wstring_view entry) { return entry == folder; });
    if (!found)
        found = lastEntry(path, [&](std::wstring_view entry) { return sameFolder(entry, folder); });
    if (!found)
        return {EntryEdit::NothingToDo, path};
    std::wstring edited = path;
    // Removing B from "A;;B" erases two characters from index 2 and leaves "A;". A first entry
    // takes the ';' after it, if there is one.
    if (found->begin > 0)
        edited.erase(found->begin - 1, found->end - found->begin + 1);
    else
        edited.erase(0, std::min(found->end + 1, path.size()));
    return {EntryEdit::Made, edited};
}

} // namespace vortak::setup
