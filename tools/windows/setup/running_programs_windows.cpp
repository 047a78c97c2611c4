/*
 * Walks a snapshot of the system's processes, keeps those whose executable name is on a short
 * list, and compares the folder each was started from with the given one. The name test comes
 * first, so only processes with these names are opened. A snapshot that cannot be taken gives
 * complete as false, so that an empty list is not mistaken for nothing running.
 */
#include "tools/windows/setup/running_programs.h"

#include "tools/windows/setup/path_entries.h"
#include "tools/windows/setup/text.h"

#include <windows.h>

#include <tlhelp32.h>

#include <array>

namespace vortak::setup {

namespace {

constexpr std::array programs{L"vortak.exe", L"vortak-cli.exe", L"vortak-scpi.exe"};

// Whole names are compared, ignoring case and the user's locale: VORTAK.EXE matches,
// vortak.exe.bak does not.
bool isVortakProgram(const wchar_t* name)
{
    for (const wchar_t* program : programs)
        if (::CompareStringOrdinal(name, -1, program, -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

// The folder a process was started from; empty when the system will not
// say, which counts as this folder: the program may well hold its files.
std::wstring folderOf(DWORD process)
{
    const HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle)
        return {};
    wchar_t image[32768];
    // Counted in characters: the buffer's room going in, the path's length without its NUL coming
    // out.
    DWORD length = static_cast<DWORD>(std::size(image));
    const bool named = ::QueryFullProcessImageNameW(handle, 0, image, &length);
    ::CloseHandle(handle);
    if (!named)
        return {};
    const std::wstring path(image, length);
    // C:\Tools\vortak.exe gives C:\Tools, with no separator at the end.
    return path.substr(0, path.find_last_of(L"\\/"));
}

} // namespace

RunningPrograms vortakProgramsRunningFrom(const std::wstring& folder)
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {{}, false};
    RunningPrograms running{{}, true};
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set first.
    entry.dwSize = sizeof entry;
    for (bool more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        if (!isVortakProgram(entry.szExeFile))
            continue;
        const std::wstring from = folderOf(entry.th32ProcessID);
        if (from.empty() || sameFolder(from, folder))
            running.named.push_back(narrow(entry.szExeFile) + " (process " +
                                    std::to_string(entry.th32ProcessID) + ")");
    }
    ::CloseHandle(snapshot);
    return running;
}

} // namespace vortak::setup
