/*
 * Adds a folder to the machine-wide PATH or takes it out, both through one routine that is handed
 * the edit as a function. That routine opens the key, reads the value, applies the edit to its
 * text, writes the result and reads it back. Until the write, each way out leaves the registry
 * untouched. After a write that fails or does not read back, the earlier value is written again,
 * and running programs are told in either case.
 */
#include "tools/windows/setup/system_path.h"

#include "tools/windows/setup/path_entries.h"
#include "tools/windows/setup/text.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

namespace vortak::setup {

namespace {

constexpr const wchar_t* environmentKey =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Windows gives no environment variable more characters than this.
constexpr std::size_t longestVariable = 32767;

// The value as stored: its type, its text up to the first NUL, and the NULs
// after it (one, as a rule; kept as they were).
struct StoredPath {
    DWORD type;
    std::wstring text;
    std::size_t terminators;
};

// Either path is set, or unexpected says why it is not, in words that leftAlone can append to its
// line.
struct ReadPath {
    std::optional<StoredPath> path;
    std::string unexpected;
};

const char* typeName(DWORD type) { return type == REG_EXPAND_SZ ? "REG_EXPAND_SZ" : "REG_SZ"; }

// The whole value, however long: asked for its size, then read into a buffer
// of that size; a value that grew in between is read again.
ReadPath readPath(HKEY key)
{
    // Only a value that changes between the two queries uses up another attempt; other failures
    // return at once. The limit keeps a value under constant change from holding the installer
    // here.
    for (int attempt = 0; attempt < 5; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        // Without a buffer the call only reports the type and the size, which is in bytes and
        // includes any stored NULs.
        LONG status = ::RegQueryValueExW(key, L"Path", nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return {{}, "there is no system PATH"};
        if (status != ERROR_SUCCESS)
            return {{}, "the system PATH cannot be read: " + systemMessage(status)};
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return {{},
                    "the system PATH is of registry type " + std::to_string(type) +
                        ", not a string"};
        if (size % sizeof(wchar_t) != 0)
            return {{}, "the system PATH holds an odd number of bytes"};
        // The spare element keeps the buffer from being empty when the value has no bytes. It is
        // not offered to the second query, whose limit is the size first reported, so a value that
        // has grown gives ERROR_MORE_DATA.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1);
        DWORD got = size;
        status = ::RegQueryValueExW(key, L"Path", nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &got);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            return {{}, "the system PATH cannot be read: " + systemMessage(status)};
        if (got != size || (type != REG_SZ && type != REG_EXPAND_SZ))
            continue; // changed between the two calls
        // Drops the spare element, which would otherwise count as a stored NUL. C:\A with one NUL
        // is 10 bytes: 6 elements are allocated and 5 kept, giving a text of 4 characters and 1
        // terminator.
        data.resize(size / sizeof(wchar_t));
        const std::wstring all(data.begin(), data.end());
        // A value stored without a NUL makes find return npos; the minimum then puts the end at
        // the full length, with 0 terminators.
        const std::size_t end = std::min(all.find(L'\0'), all.size());
        // Text after a NUL would be lost on writing back, since only the part before it is kept,
        // so such a value is refused.
        if (all.find_first_not_of(L'\0', end) != std::wstring::npos)
            return {{}, "the system PATH holds a NUL character within it"};
        return {StoredPath{type, all.substr(0, end), all.size() - end}, {}};
    }
    return {{}, "the system PATH kept changing while it was read"};
}

LONG writePath(HKEY key, const StoredPath& path)
{
    // The NULs are appended explicitly because the size passed below covers exactly what is
    // stored, terminators included.
    std::wstring data = path.text + std::wstring(path.terminators, L'\0');
    return ::RegSetValueExW(key, L"Path", 0, path.type, reinterpret_cast<const BYTE*>(data.data()),
                            static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

// A failed read counts as not holding the value, so success is reported only for a value that was
// seen in place.
bool holds(HKEY key, const StoredPath& expected)
{
    const ReadPath read = readPath(key);
    return read.path && read.path->type == expected.type && read.path->text == expected.text &&
           read.path->terminators == expected.terminators;
}

void announceChange()
{
    // The broadcast waits up to 5 seconds for a window to answer and gives up on hung ones. The
    // answers are not used.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                          &ignored);
}

// Closes the key on every return from editSystemPath, including those before anything is written.
struct OpenedKey {
    HKEY key = nullptr;
    ~OpenedKey()
    {
        if (key)
            ::RegCloseKey(key);
    }
};

PathOutcome leftAlone(const std::string& why)
{
    return {PathVerdict::LeftAlone, "the system PATH was left as it was: " + why};
}

using Edit = std::function<EditedPath(const std::wstring&)>;

PathOutcome editSystemPath(const Edit& edit, const std::wstring& folder, const char* done,
                           const char* nothing)
{
    OpenedKey opened;
    // The 64-bit view is asked for explicitly, so a 32-bit build opens the same key. Write access
    // is requested here, so a lack of rights shows before any edit is made.
    const LONG status =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, environmentKey, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &opened.key);
    if (status != ERROR_SUCCESS)
        return leftAlone("its key cannot be opened for writing (" + systemMessage(status) + ")");
    const ReadPath read = readPath(opened.key);
    if (!read.path)
        return leftAlone(read.unexpected);
    // Kept unmodified until the end, as it is what gets written back if the change does not hold.
    const StoredPath& before = *read.path;
    const EditedPath edited = edit(before.text);
    const std::string sizes = std::string(typeName(before.type)) + ", " +
                              std::to_string(before.text.size()) + " characters";
    if (edited.edit == EntryEdit::NothingToDo)
        return {PathVerdict::NothingToDo, narrow(folder) + " " + nothing + " the system PATH (" +
                                              sizes + "); left as it was"};
    // The length is taken without terminators: 32767 characters pass, 32768 are refused before
    // anything is written.
    if (edited.path.size() > longestVariable)
        return leftAlone("with " + narrow(folder) + " it would be longer than the " +
                         std::to_string(longestVariable) + " characters Windows allows");
    const StoredPath after{before.type, edited.path, before.terminators};
    const LONG written = writePath(opened.key, after);
    // The restore is tried even when the write reported an error, and it is checked by reading
    // back like the change itself.
    if (written != ERROR_SUCCESS || !holds(opened.key, after)) {
        const bool restored =
            writePath(opened.key, before) == ERROR_SUCCESS && holds(opened.key, before);
        // Sent whether or not the restore worked, since programs may have read the value while it
        // was different.
        announceChange();
        return {
            PathVerdict::WriteFailed,
            "the system PATH did not take the change" +
                (written != ERROR_SUCCESS ? " (" + systemMessage(written) + ")" : std::string()) +
                (restored ? "; it was written back as it was"
                          : "; it could not be written back as it was, and should be checked")};
    }
    announceChange();
    return {PathVerdict::Changed, narrow(folder) + " " + done + " the system PATH (" + sizes +
                                      " before, " + std::to_string(after.text.size()) + " after)"};
}

} // namespace

PathOutcome addToSystemPath(const std::wstring& folder)
{
    // An entry with ';' in it would be read as two.
    if (folder.empty() || folder.find(L';') != std::wstring::npos)
        return leftAlone("the folder \"" + narrow(folder) + "\" cannot be an entry of it");
    // The lambda holds folder by reference, which is sound because editSystemPath calls it before
    // returning and does not keep it.
    return editSystemPath([&](const std::wstring& path) { return withEntry(path, folder); }, folder,
                          "added to", "is already on");
}

PathOutcome removeFromSystemPath(const std::wstring& folder)
{
    return editSystemPath([&](const std::wstring& path) { return withoutEntry(path, folder); },
                          folder, "taken out of", "is not on");
}

} // namespace vortak::setup
