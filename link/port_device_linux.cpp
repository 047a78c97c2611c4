#include "link/port_device.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "link/lock_file_unix.h"
#include "link/port_description.h"
#include "link/record_file_unix.h"

namespace vortak {

namespace {

PortProblem badName(FaultCase kind, std::string variable = {}, std::string value = {})
{
    return {PortFault::BadName, kind, {}, {}, std::move(variable), std::move(value)};
}

const PortProblem noSuchPort{PortFault::NoSuchDevice, FaultCase::NoSuchPort};

PortPath comPortPath(std::string_view number)
{
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (error != std::errc{} || n < 1)
        return {{}, noSuchPort};
    const std::string variable = "VORTAK_COM" + std::to_string(n);
    const char* mapped = std::getenv(variable.c_str());
    if (!mapped || !*mapped)
        return {"/dev/ttyS" + std::to_string(n - 1), {}};
    if (mapped[0] != '/')
        return {{}, badName(FaultCase::MappingNotAbsolute, variable, mapped)};
    if (holdsControlCharacter(mapped))
        return {{}, badName(FaultCase::MappingControlCharacter, variable)};
    return {mapped, {}};
}

// What the system said of a device it would not give: no such device, no
// permission, or its own message.
PortProblem problemOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {PortFault::NoSuchDevice};
    case EACCES:
    case EPERM:
        return {PortFault::Permission};
    default:
        return {PortFault::System, FaultCase::Plain, std::strerror(error)};
    }
}

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(count, 0), group) !=
           groups.begin() + std::max(count, 0);
}

// Only where the device belongs to group dialout, which may write to it, and
// the user is not yet in that group, does joining it help.
PortProblem permissionProblem(const struct stat& device)
{
    const group* dialout = ::getgrnam("dialout");
    if (dialout && device.st_gid == dialout->gr_gid && (device.st_mode & S_IWGRP) != 0 &&
        !inGroup(dialout->gr_gid))
        return {PortFault::Permission, FaultCase::NotInDialout};
    return {PortFault::Permission};
}

// A small file of the system's, such as /proc/self/stat, read whole; empty
// when it cannot be read. Through stdio: the first C++ stream of the window
// would cost 0.3 MB of its memory.
std::string systemFileText(const char* path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path, "re")) {
        char chunk[512];
        for (std::size_t read = 0; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            text.append(chunk, read);
        std::fclose(file);
    }
    return text;
}

// The controlling terminal as the kernel numbers it: field 7 of
// /proc/self/stat, the fifth after the program's name in parentheses; 0 for
// none. Read without sscanf, which nothing else at the window's start needs
// (its code is some 56 kB of resident memory).
unsigned long controllingTerminalNumber(std::string_view stat)
{
    const auto afterName = stat.rfind(") ");
    if (afterName == std::string_view::npos)
        return 0;
    std::string_view rest = stat.substr(afterName + 2);
    for (int field = 0; field < 4; ++field) {
        const auto space = rest.find(' ');
        if (space == std::string_view::npos)
            return 0;
        rest.remove_prefix(space + 1);
    }
    unsigned long number = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), number);
    return number;
}

// The terminal this program runs in: its controlling terminal and any
// terminal on its standard streams.
std::vector<dev_t> ownTerminals()
{
    std::vector<dev_t> terminals;
    if (const unsigned long ttyNumber =
            controllingTerminalNumber(systemFileText("/proc/self/stat"));
        ttyNumber != 0)
        terminals.push_back(
            makedev((ttyNumber >> 8) & 0xfff, (ttyNumber & 0xff) | ((ttyNumber >> 12) & 0xfff00)));
    for (const int stream : {0, 1, 2}) {
        struct stat status {};
        if (::isatty(stream) && ::fstat(stream, &status) == 0)
            terminals.push_back(status.st_rdev);
    }
    return terminals;
}

// Character devices that are terminals but no board's port: frames sent there
// go to the user's own screen or to a new pseudo-terminal nobody reads.
PortProblem notABoardsPort(dev_t device)
{
    if (device == makedev(5, 0))
        return {PortFault::NotASerialPort, FaultCase::ControllingTerminal};
    if (device == makedev(5, 1))
        return {PortFault::NotASerialPort, FaultCase::SystemConsole};
    if (device == makedev(5, 2))
        return {PortFault::NotASerialPort, FaultCase::TerminalMultiplexer};
    const auto own = ownTerminals();
    if (std::find(own.begin(), own.end(), device) != own.end())
        return {PortFault::NotASerialPort, FaultCase::OwnTerminal};
    return {};
}

// Something at the lock path that Qt would wait on or misread, named with
// its owner: only they or root can remove it from the sticky lock folder.
PortProblem notALockFile(const std::string& lockFile, const FoundLockFile& found)
{
    return {PortFault::InUse, FaultCase::NotALockFile, {}, userName(found.owner), lockFile,
            found.what};
}

// The process number a lock file begins with, as Qt writes it; none when
// the text does not begin with one.
std::optional<long> processNumberIn(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos)
        return std::nullopt;
    long pid = 0;
    const char* first = text.data() + start;
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), pid);
    return error == std::errc{} ? std::optional<long>(pid) : std::nullopt;
}

bool processRuns(long pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

} // namespace

PortPath portPathFor(std::string_view portName)
{
    if (holdsControlCharacter(portName))
        return {{}, badName(FaultCase::ControlCharacter)};
    if (isComNumber(portName))
        return comPortPath(portName);
    if (portName.empty())
        return {{}, noSuchPort};
    return {portName.starts_with('/') ? std::string(portName) : "/dev/" + std::string(portName),
            {}};
}

PortDevice locatePortDevice(std::string_view portName)
{
    const PortPath named = portPathFor(portName);
    if (named.path.empty())
        return {std::string(portName), named.problem};
    char canonical[PATH_MAX];
    if (!::realpath(named.path.c_str(), canonical))
        return {named.path, problemOf(errno)};
    PortDevice device{canonical, {}};
    struct stat status {};
    if (::stat(canonical, &status) != 0)
        device = {canonical, problemOf(errno)};
    else if (!S_ISCHR(status.st_mode))
        device = {canonical, {PortFault::NotASerialPort}};
    else if (const PortProblem refused = notABoardsPort(status.st_rdev); refused.any())
        device = {canonical, refused};
    else if (::access(canonical, W_OK) != 0) {
        const int error = errno; // before the group lookup sets its own
        device = {canonical, error == EACCES ? permissionProblem(status) : problemOf(error)};
    }
    return device;
}

std::string stableNameFor(const std::string& devicePath)
{
    const std::string folder = "/dev/serial/by-id";
    DIR* links = ::opendir(folder.c_str());
    if (!links)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(links)) {
        const std::string_view name = entry->d_name;
        const std::string link = folder + "/" + entry->d_name;
        char target[PATH_MAX];
        if (name != "." && name != ".." && ::realpath(link.c_str(), target) &&
            devicePath == target) {
            found = link;
            break;
        }
    }
    ::closedir(links);
    return found;
}

PortProblem heldPortProblem(const std::string& devicePath)
{
    return heldPortProblem(devicePath, {"/var/lock", "/run/lock"});
}

PortProblem heldPortProblem(const std::string& devicePath,
                            const std::vector<std::string>& lockFolders)
{
    for (const std::string& folder : lockFolders) {
        const std::string lockFile = folder + "/" + lockFileName(devicePath);
        const FoundLockFile found = lookAtLockFile(lockFile);
        if (found.kind == FoundLockFile::Kind::None)
            continue;
        if (found.kind == FoundLockFile::Kind::Other)
            return notALockFile(lockFile, found);
        const auto pid = processNumberIn(found.text);
        if (!pid)
            return {PortFault::InUse, FaultCase::EmptyLockFile, {}, {}, lockFile};
        if (processRuns(*pid))
            return {PortFault::InUse, FaultCase::Plain, {}, "process " + std::to_string(*pid)};
        return {PortFault::InUse, FaultCase::StaleLockFile, {}, {}, lockFile, {}, *pid};
    }
    return {PortFault::InUse};
}

PortProblem lockPathProblem(const std::string& devicePath)
{
    const std::string lockFile = qtLockFilePath(devicePath);
    const FoundLockFile found = lookAtLockFile(lockFile);
    return found.kind == FoundLockFile::Kind::Other ? notALockFile(lockFile, found) : PortProblem{};
}

std::string listedPortName(const std::string& systemLocation) { return systemLocation; }

PortProblem accessProblem(const std::string& portName)
{
    return locatePortDevice(portName).problem;
}

} // namespace vortak
