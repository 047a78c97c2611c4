/*
 * Turns a port into a name fit for a file, takes that board's lock and opens its record, handing
 * back either an open handle or the reason there is none. Lock and record are opened alike:
 * OwnSecurity gives a new file its rights, and sharing for reading only keeps other writers out
 * while the handle is open. A record then has to pass the checks in openRecord, which end in
 * distrust, before its handle is returned. The handles returned belong to the caller, and closing
 * the one from lockBoard gives the board up.
 */
#include "link/record_file_windows.h"

#include <QSerialPortInfo>
#include <aclapi.h>
#include <cctype>
#include <cstdio>
#include <memory>
#include <sddl.h>

namespace vortak {

namespace {

// Deleter for security descriptors, which Windows allocates itself and expects back through
// LocalFree, not delete.
struct LocalFreed {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

std::string systemMessage(DWORD error)
{
    return qt_error_string(static_cast<int>(error)).toStdString();
}

// The running user's SID as text, "S-1-5-21-...".
std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // The first call has no buffer and serves only to learn the size needed; the second fills a
    // buffer of that size.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> user(new BYTE[size]);
    std::wstring text;
    LPWSTR sid = nullptr;
    // The SID lies inside the user buffer, so it is turned into text while that buffer lives. If
    // either call fails, the text stays empty.
    if (::GetTokenInformation(token, TokenUser, user.get(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, &sid)) {
        text = sid;
        ::LocalFree(sid);
    }
    ::CloseHandle(token);
    return text;
}

// Compares the SIDs as text. When userSid fails it returns an empty string, which equals no SID's
// text, so the answer is then no.
bool isUser(PSID sid)
{
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text))
        return false;
    const bool same = userSid() == text;
    ::LocalFree(text);
    return same;
}

// Those whose writing a record may be believed.
bool trusted(PSID sid)
{
    return isUser(sid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           ::IsWellKnownSid(sid, WinLocalSystemSid);
}

// Falls back from the account's name to the SID's text, then to a fixed phrase, so a message can
// be made for an account deleted since. The domain is fetched because the call wants a place for
// it, but it is not shown.
std::string accountName(PSID sid)
{
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (::LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return QString::fromWCharArray(name).toStdString();
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text))
        return "an unknown account";
    const std::string named = QString::fromWCharArray(text).toStdString();
    ::LocalFree(text);
    return named;
}

// Besides writing itself, this counts the rights that lead to it: WRITE_DAC and WRITE_OWNER let
// their holder grant himself more, and DELETE lets him take the file away.
constexpr DWORD writeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER |
                              DELETE | GENERIC_WRITE | GENERIC_ALL;

// Writable by this user, read by all; the folder's inheritance plays no part.
struct OwnSecurity {
    // FALSE keeps child processes from inheriting the handle; a child that had it would hold the
    // board's lock after this program ended.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    // Owns the memory that attributes points to, so an OwnSecurity must live until CreateFileW has
    // returned.
    std::unique_ptr<void, LocalFreed> descriptor;

    OwnSecurity()
    {
        // D:P is a protected access list, which inherits nothing. FA gives full access to SYSTEM
        // (SY), the administrators (BA) and the running user; FR lets everyone (WD) read.
        const std::wstring text =
            L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;" + userSid() + L")(A;;FR;;;WD)";
        PSECURITY_DESCRIPTOR made = nullptr;
        if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                                   &made, nullptr))
            descriptor.reset(made);
        attributes.lpSecurityDescriptor = made;
    }
};

// Replaces each byte outside the permitted set, so "A5/02 B" becomes "A5_02_B" and no path
// separator reaches a file name. The cast matters because isalnum is undefined for negative char
// values.
std::string sanitized(const std::string& name)
{
    std::string safe;
    for (const char c : name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')
                    ? c
                    : '_';
    return safe;
}

// A link at the path would lead the opening elsewhere: the file opened must
// be the one named.
bool reachedAsNamed(HANDLE file, const std::wstring& path)
{
    wchar_t reached[MAX_PATH + 8];
    const DWORD length = ::GetFinalPathNameByHandleW(file, reached, MAX_PATH + 8,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Zero means failure, and a length of the buffer's size or more means the path did not fit; an
    // untold path counts as not the one named.
    if (length == 0 || length >= MAX_PATH + 8)
        return false;
    std::wstring opened(reached, length);
    // The system's answer starts with \\?\, which the path asked for lacks, so it is cut off
    // before comparing. The comparison ignores case, as Windows file names do.
    if (opened.starts_with(L"\\\\?\\"))
        opened.erase(0, 4);
    return ::CompareStringOrdinal(opened.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring recordFolder()
{
    wchar_t shared[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"ProgramData", shared, MAX_PATH);
    // The call returns 0 when the variable is missing or empty, and the size needed when the
    // buffer is too small.
    if (length == 0 || length >= MAX_PATH)
        return {};
    const std::wstring folder = std::wstring(shared) + L"\\Vortak";
    // Made with the folder's inherited rights: every user may add files, and
    // each file is its maker's.
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return folder;
}

std::string boardIdentity(const std::string& portName)
{
    const QSerialPortInfo info(QString::fromStdString(portName));
    // All three parts are required: without a serial number, two adapters of one model would share
    // a name and so a lock.
    if (info.hasVendorIdentifier() && info.hasProductIdentifier() &&
        !info.serialNumber().isEmpty()) {
        char ids[16];
        std::snprintf(ids, sizeof ids, "%04x-%04x", unsigned{info.vendorIdentifier()},
                      unsigned{info.productIdentifier()});
        return sanitized("usb-" + std::string(ids) + "-" + info.serialNumber().toStdString());
    }
    // Upper case makes "com3" and "COM3" the same board, with one lock between them.
    return sanitized(QString::fromStdString(portName).toUpper().toStdString());
}

std::string thisHolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, length);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    return "process " + std::to_string(::GetCurrentProcessId()) + " (" +
           narrowPath(program.substr(program.find_last_of(L"\\/") + 1)) + ")";
}

// Held by keeping the file open for this program alone (shared for reading
// only, so that a refused program can read who holds it); the system lets
// go of it when the program ends, however it ends. The file itself stays,
// naming its last holder.
PortLock lockBoard(const std::wstring& folder, const std::string& identity)
{
    const std::wstring path =
        folder + L"\\" + L"board-" + QString::fromStdString(identity).toStdWString() + L".lock";
    OwnSecurity security;
    // OPEN_ALWAYS also takes over the file an earlier holder left behind. The security attributes
    // count only when the file is created here.
    const HANDLE lock =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      &security.attributes, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock != INVALID_HANDLE_VALUE) {
        const std::string holder = thisHolder();
        // The name is written over the old one from the file's start, and SetEndOfFile then cuts
        // off what remains of a longer old name.
        DWORD written = 0;
        ::WriteFile(lock, holder.data(), static_cast<DWORD>(holder.size()), &written, nullptr);
        ::SetEndOfFile(lock);
        return {lock, {}, {}};
    }
    // Read before any other system call can replace it. Only a sharing violation means that
    // another program has the file open; other errors mean that no lock can be kept here.
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION)
        return {INVALID_HANDLE_VALUE, {}, systemMessage(error)};
    // Stands when the file cannot be read or is still empty, as it is between the holder's opening
    // and its writing.
    std::string holder = "another program";
    // Sharing for writing is needed because the holder has the file open for writing; without it
    // this opening would be refused too.
    const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (held != INVALID_HANDLE_VALUE) {
        char text[128];
        DWORD got = 0;
        if (::ReadFile(held, text, sizeof text - 1, &got, nullptr) && got > 0) {
            std::string written(text, got);
            for (char& c : written)
                c = (c >= ' ' && c <= '~') ? c : '?'; // what a stranger wrote is shown as text
            holder = written;
        }
        ::CloseHandle(held);
    }
    return {INVALID_HANDLE_VALUE, holder, {}};
}

std::string distrust(HANDLE file)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                          &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return "its owner cannot be told";
    // owner and dacl point into this one block, so it is freed only when the function returns.
    const std::unique_ptr<void, LocalFreed> freed(descriptor);
    // The owner is judged before the entries, since an owner can normally change the access list
    // whatever it says now.
    if (!owner || !trusted(owner))
        return "it is owned by " + (owner ? accountName(owner) : std::string("nobody"));
    // A file without an access list is open to everyone, unlike one with an empty list, which
    // grants nothing.
    if (!dacl)
        return "anyone may write it";
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(dacl, index, &entry))
            continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // Entries only passed on to files made inside do not apply to this one.
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (allowed->Header.AceFlags & INHERIT_ONLY_ACE) || (allowed->Mask & writeRights) == 0)
            continue;
        // The SID is stored inside the entry and begins at SidStart, so this is the address of
        // that field, not its value.
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (!trusted(sid))
            return accountName(sid) + " may write it";
    }
    return {};
}

OpenedRecord openRecord(const std::wstring& path)
{
    OwnSecurity security;
    const HANDLE record =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      &security.attributes, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Reported as distrust rather than as a failure to keep a record: something is already
        // there under rights that shut this user out.
        if (error == ERROR_ACCESS_DENIED)
            return {INVALID_HANDLE_VALUE, "this user may not write it, so another did", {}};
        return {INVALID_HANDLE_VALUE, {}, systemMessage(error)};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    std::string untrusted;
    // The checks ask the open handle, not the path, so they judge the very file that would be
    // returned, even if the path changes meanwhile. A hard link needs its own check because the
    // path reached is then the one named.
    if (!::GetFileInformationByHandle(record, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        untrusted = "it is no plain file";
    else if (!reachedAsNamed(record, path))
        untrusted = "it is a link to another file";
    else if (information.nNumberOfLinks > 1)
        untrusted = "it has other names (hard links)";
    else
        untrusted = distrust(record);
    if (!untrusted.empty()) {
        ::CloseHandle(record);
        return {INVALID_HANDLE_VALUE, untrusted, {}};
    }
    return {record, {}, {}};
}

std::string narrowPath(const std::wstring& path)
{
    return QString::fromStdWString(path).toStdString();
}

} // namespace vortak
