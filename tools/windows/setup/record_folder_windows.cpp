/*
 * Empties the folder of board files one by one and then removes the folder itself if nothing was
 * kept. Each entry is either deleted or listed with the reason it stayed, and that list decides
 * whether the folder may go. A missing folder or one that is a link or a file ends the work before
 * anything is touched.
 */
#include "tools/windows/setup/record_folder.h"

#include "tools/windows/setup/text.h"

#include <windows.h>

#include <array>

namespace vortak::setup {

namespace {

constexpr std::array boardFileEndings{L".lock", L".record", L".handoff"};

bool isBoardFile(const std::wstring& name)
{
    if (name.rfind(L"board-", 0) != 0)
        return false;
    // The 6 is the length of "board-", so at least one character must stand between it and the
    // ending: "board-.lock" is refused. Case counts.
    for (const std::wstring ending : boardFileEndings)
        if (name.size() > ending.size() + 6 &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

// Opened for this helper alone, so that a file any program holds open
// (a board's lock is held so while its port is open) is refused, not
// removed under it; a link is removed itself, never what it leads to.
std::string removeUnlessHeld(const std::wstring& path)
{
    // Share mode 0 makes the open fail while another handle to the file is open with read, write
    // or delete access.
    const HANDLE file =
        ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_SHARING_VIOLATION ? "in use" : systemMessage(error);
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    const bool marked =
        ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    // Read before CloseHandle, which may change the last error. The file goes once its last handle
    // is closed.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return marked ? std::string() : systemMessage(error);
}

} // namespace

FolderClearing clearRecordFolder(const std::wstring& folder)
{
    FolderClearing clearing;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        clearing.absent = true;
        return clearing;
    }
    // Through a link the loop would delete files in some other folder.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        clearing.unexpected = "it is no plain folder (a link, or a file)";
        return clearing;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(search, &found)) {
        const std::wstring name = found.cFileName;
        // Counted as kept, these two would stop the folder from ever being removed.
        if (name == L"." || name == L"..")
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !isBoardFile(name)) {
            clearing.kept.push_back(narrow(name) + " (not Vortak's)");
            continue;
        }
        const std::string unremoved = removeUnlessHeld(folder + L"\\" + name);
        if (unremoved.empty())
            ++clearing.removed;
        else
            clearing.kept.push_back(narrow(name) + " (" + unremoved + ")");
    }
    // The search holds the directory open, so it is closed before the removal. RemoveDirectoryW
    // refuses a folder that is not empty, which covers a file created since the listing.
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
    clearing.folderGone = clearing.kept.empty() && ::RemoveDirectoryW(folder.c_str());
    return clearing;
}

} // namespace vortak::setup
