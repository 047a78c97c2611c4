/*
 * Finds the account behind a process or a socket and whether it has administrator's rights. On
 * Windows the answer comes from the process's access token: its user's SID, the state of its
 * Administrators group and the account name. Under Wine it comes from the Linux host's own files,
 * reached through a path translation that Wine's kernel32 exports. Both ways end in a PeerOwner,
 * and a step that fails gives an empty result, except that a missing display name is left blank.
 */
#include "scpi/server/account_windows.h"

#include <windows.h>
// sddl.h needs windows.h first.
#include <sddl.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "scpi/server/socket_table.h"

namespace vortak::scpi {

namespace {

struct Closer {
    void operator()(void* handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, Closer>;

std::vector<char> tokenPart(HANDLE token, TOKEN_INFORMATION_CLASS part)
{
    // The first call has no buffer and is expected to fail; it serves to learn the size, which
    // varies with the token.
    DWORD size = 0;
    ::GetTokenInformation(token, part, nullptr, 0, &size);
    std::vector<char> bytes(size);
    if (size == 0 || !::GetTokenInformation(token, part, bytes.data(), size, &size))
        return {};
    return bytes;
}

std::string sidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text))
        return {};
    // The text is copied before LocalFree, as the system allocated it and the caller has to
    // release it.
    const std::string result = QString::fromWCharArray(text).toStdString();
    ::LocalFree(text);
    return result;
}

// "DESKTOP\alice"; "" where the system cannot name the account.
std::string accountName(PSID sid)
{
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    if (!::LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return {};
    const QString user = QString::fromWCharArray(name, static_cast<int>(nameSize));
    const QString place = QString::fromWCharArray(domain, static_cast<int>(domainSize));
    return (place.isEmpty() ? user : place + "\\" + user).toStdString();
}

// An administrator's program that was not started elevated holds the group
// for denying only: it may not do what administrators may.
bool administratorsInForce(HANDLE token)
{
    const std::vector<char> bytes = tokenPart(token, TokenGroups);
    if (bytes.empty())
        return false;
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(bytes.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        // The group's presence is not enough: without elevation it is listed but marked for
        // denying only, so both attributes decide. A token that does not list the group ends in
        // false below.
        if (::EqualSid(group.Sid, administrators))
            return (group.Attributes & SE_GROUP_ENABLED) &&
                   !(group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY);
    }
    return false;
}

std::optional<PeerOwner> accountOfToken(HANDLE token)
{
    const std::vector<char> bytes = tokenPart(token, TokenUser);
    if (bytes.empty())
        return std::nullopt;
    // This SID points into `bytes`, which therefore has to stay alive and unchanged until the last
    // use of `sid` below.
    PSID sid = reinterpret_cast<const TOKEN_USER*>(bytes.data())->User.Sid;
    PeerOwner owner;
    owner.account.user = sidText(sid);
    if (owner.account.user.empty())
        return std::nullopt;
    // LocalSystem is recognised by its SID alone, without looking at the groups; any other user
    // needs the Administrators group in force.
    owner.account.administrator =
        ::IsWellKnownSid(sid, WinLocalSystemSid) || administratorsInForce(token);
    owner.name = accountName(sid);
    return owner;
}

// A path of the Linux host as Wine reaches it.
std::optional<std::filesystem::path> hostPath(const char* path)
{
    using ToDos = WCHAR*(CDECL*)(const char*);
    const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    // Plain Windows has no such export, so the lookup gives null there and no host path exists.
    if (!toDos)
        return std::nullopt;
    WCHAR* dos = toDos(path);
    if (!dos)
        return std::nullopt;
    // The path takes its own copy of the characters, so Wine's buffer can go back to the process
    // heap right after.
    std::filesystem::path found(dos);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return found;
}

// The host's user database: "nobody:x:65534:65534:…".
std::string hostUserName(std::uint32_t user)
{
    const auto database = hostPath("/etc/passwd");
    if (!database)
        return {};
    std::ifstream lines(*database);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, password, id;
        // The third field is compared as text, so user 65534 matches "nobody:x:65534:…" and a line
        // with fewer than three fields is passed over.
        if (std::getline(fields, name, ':') && std::getline(fields, password, ':') &&
            std::getline(fields, id, ':') && id == std::to_string(user))
            return name;
    }
    return {};
}

// Both ownHostAccount and hostAccountOf build their answer here, so one host user gives the same
// text, such as "uid 1000", in both and the two can be compared. Only user 0, root, counts as
// administrator.
PeerOwner hostAccount(std::uint32_t user)
{
    return {{"uid " + std::to_string(user), user == 0}, hostUserName(user)};
}

} // namespace

std::optional<PeerOwner> accountOfProcess(void* process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return std::nullopt;
    // Closes the token on return, whatever accountOfToken answers; the process handle stays the
    // caller's to close.
    const Handle held(token);
    return accountOfToken(token);
}

std::optional<PeerOwner> ownAccount() { return accountOfProcess(::GetCurrentProcess()); }

bool underWine()
{
    // Asked once and remembered, as the answer cannot change while the program runs.
    static const bool wine = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
    }();
    return wine;
}

// Wine runs this program as a process of the host: its "Uid:" line names
// the real user, then the effective one.
std::optional<PeerOwner> ownHostAccount()
{
    if (!underWine())
        return std::nullopt;
    const auto status = hostPath("/proc/self/status");
    if (!status)
        return std::nullopt;
    std::ifstream lines(*status);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key;
        unsigned long real = 0, effective = 0;
        // A line like "Uid: 1000 1000 1000 1000" passes; lines whose second word is not a number
        // already fail the extraction. The effective user is taken, since that is whose rights the
        // process acts with.
        if (fields >> key >> real >> effective && key == "Uid:")
            return hostAccount(static_cast<std::uint32_t>(effective));
    }
    return std::nullopt;
}

std::optional<PeerOwner> hostAccountOf(const TableQuestion& question)
{
    if (!underWine())
        return std::nullopt;
    // The IPv4 table is asked first, then the IPv6 one. A table that cannot be reached or does not
    // hold the socket is skipped, and the first user found answers.
    for (const bool v4Table : {true, false})
        if (const auto table = hostPath(v4Table ? "/proc/net/tcp" : "/proc/net/tcp6"))
            if (const auto user = socketOwnerIn(*table, v4Table, question))
                return hostAccount(*user);
    return std::nullopt;
}

} // namespace vortak::scpi
