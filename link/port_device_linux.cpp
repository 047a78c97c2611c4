#include "link/port_device.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "link/port_description.h"

namespace vortak {

namespace {

PortPath comPortPath(std::string_view number)
{
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (error != std::errc{} || n < 1)
        return {{}, "no such port"};
    const std::string variable = "VORTAK_COM" + std::to_string(n);
    const char* mapped = std::getenv(variable.c_str());
    if (!mapped || !*mapped)
        return {"/dev/ttyS" + std::to_string(n - 1), {}};
    if (mapped[0] != '/')
        return {{},
                variable + " must name a device by its absolute path, not \"" +
                    std::string(mapped) + "\""};
    if (holdsControlCharacter(mapped))
        return {{}, variable + " holds a control character"};
    return {mapped, {}};
}

std::string reasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "no such device";
    case EACCES:
    case EPERM:
        return "permission denied";
    default:
        return std::strerror(error);
    }
}

PortFault faultOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return PortFault::NoSuchDevice;
    case EACCES:
    case EPERM:
        return PortFault::Permission;
    default:
        return PortFault::System;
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
std::string permissionProblem(const struct stat& device)
{
    const group* dialout = ::getgrnam("dialout");
    if (dialout && device.st_gid == dialout->gr_gid && (device.st_mode & S_IWGRP) != 0 &&
        !inGroup(dialout->gr_gid))
        return "permission denied; is the user in the dialout group?";
    return "permission denied";
}

// The terminal this program runs in: its controlling terminal, as the kernel
// numbers it (field 7 of /proc/self/stat), and any terminal on its standard
// streams.
std::vector<dev_t> ownTerminals()
{
    std::vector<dev_t> terminals;
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto afterName = text.rfind(") ");
    unsigned long ttyNumber = 0;
    if (afterName != std::string::npos &&
        std::sscanf(text.c_str() + afterName + 2, "%*c %*d %*d %*d %lu", &ttyNumber) == 1 &&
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
std::string notABoardsPort(dev_t device)
{
    if (device == makedev(5, 0))
        return "the controlling terminal (/dev/tty), not a board's port";
    if (device == makedev(5, 1))
        return "the system console, not a board's port";
    if (device == makedev(5, 2))
        return "the pseudo-terminal multiplexer (/dev/ptmx), not a board's port";
    const auto own = ownTerminals();
    if (std::find(own.begin(), own.end(), device) != own.end())
        return "the terminal this program runs in, not a board's port";
    return {};
}

// Qt SerialPort's lock file for a device: "LCK.." and the path below /dev,
// its slashes turned into underscores.
std::string lockFileName(std::string_view devicePath)
{
    std::string name(devicePath.starts_with("/dev/") ? devicePath.substr(5) : devicePath);
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

bool processRuns(long pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

} // namespace

PortPath portPathFor(std::string_view portName)
{
    if (holdsControlCharacter(portName))
        return {{}, "the port name holds a control character (a line break or NUL)"};
    if (isComNumber(portName))
        return comPortPath(portName);
    if (portName.empty())
        return {{}, "no such port"};
    return {portName.starts_with('/') ? std::string(portName) : "/dev/" + std::string(portName),
            {}};
}

PortDevice locatePortDevice(std::string_view portName)
{
    const PortPath named = portPathFor(portName);
    if (named.path.empty())
        return {std::string(portName), named.problem,
                named.problem == "no such port" ? PortFault::NoSuchDevice : PortFault::BadName};
    char canonical[PATH_MAX];
    if (!::realpath(named.path.c_str(), canonical))
        return {named.path, reasonFor(errno), faultOf(errno)};
    PortDevice device{canonical, {}};
    struct stat status {};
    if (::stat(canonical, &status) != 0)
        device = {canonical, reasonFor(errno), faultOf(errno)};
    else if (!S_ISCHR(status.st_mode))
        device = {canonical, "not a serial port", PortFault::NotASerialPort};
    else if (const std::string refused = notABoardsPort(status.st_rdev); !refused.empty())
        device = {canonical, refused, PortFault::NotASerialPort};
    else if (::access(canonical, W_OK) != 0) {
        const int error = errno; // before the group lookup sets its own
        device = {canonical, error == EACCES ? permissionProblem(status) : reasonFor(error),
                  faultOf(error)};
    }
    return device;
}

std::string stableNameFor(const std::string& devicePath)
{
    std::error_code error;
    const std::filesystem::path folder = "/dev/serial/by-id";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code unresolved;
        if (std::filesystem::canonical(entry.path(), unresolved) == devicePath)
            return entry.path().string();
    }
    return {};
}

std::string heldPortProblem(const std::string& devicePath)
{
    return heldPortProblem(devicePath, {"/var/lock", "/run/lock"});
}

std::string heldPortProblem(const std::string& devicePath,
                            const std::vector<std::string>& lockFolders)
{
    for (const std::string& folder : lockFolders) {
        const std::string lockFile = folder + "/" + lockFileName(devicePath);
        std::ifstream lock(lockFile);
        long pid = 0;
        if (lock && !(lock >> pid))
            return "locked by " + lockFile +
                   ", which a program left empty when it was ended while opening the port; it "
                   "counts as stale 30 s after it was made, or remove it (as its owner or root)";
        if (!lock)
            continue;
        if (processRuns(pid))
            return "in use by another program (process " + std::to_string(pid) + ")";
        return "locked by " + lockFile + ", which process " + std::to_string(pid) +
               " left behind and no longer runs; remove that file (as its owner or root) to "
               "free the port";
    }
    return "in use by another program";
}

std::string listedPortName(const std::string& systemLocation) { return systemLocation; }

std::string accessProblem(const std::string& portName)
{
    return locatePortDevice(portName).problem;
}

} // namespace vortak
