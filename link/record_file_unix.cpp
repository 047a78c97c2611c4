/*
 * Finds or creates a board's record file, decides whether it may be believed, and locks it.
 * openRecord looks at the path without following links, has distrust judge what it finds against
 * the device's owner and mode, then opens the file and takes a lock tied to the returned
 * descriptor. Other programs may create, replace or remove the file between these steps, so each
 * result is compared with the last and the round starts again on a mismatch.
 */
#include "link/record_file_unix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "link/lock_file_unix.h"
#include "link/port_device.h"

namespace vortak {

namespace {

// No record this program writes comes near it.
constexpr off_t largestRecord = 4096;

bool userInGroup(uid_t user, gid_t group)
{
    const passwd* account = ::getpwuid(user);
    if (!account)
        return false;
    // The primary group is compared by number because the member list read below usually leaves
    // out users who have the group as their primary one.
    if (account->pw_gid == group)
        return true;
    const ::group* members = ::getgrgid(group);
    for (char** name = members ? members->gr_mem : nullptr; name && *name; ++name)
        if (std::strcmp(*name, account->pw_name) == 0)
            return true;
    return false;
}

// The device's owner with its write bit, a member of its group with the
// group's write bit, anyone where everyone may write it; root always.
bool mayWriteDevice(uid_t user, const struct stat& device)
{
    return user == 0 || (device.st_mode & S_IWOTH) != 0 ||
           (user == device.st_uid && (device.st_mode & S_IWUSR) != 0) ||
           ((device.st_mode & S_IWGRP) != 0 && userInGroup(user, device.st_gid));
}

std::string groupName(gid_t group)
{
    const ::group* named = ::getgrgid(group);
    return named ? std::string("group ") + named->gr_name : "gid " + std::to_string(group);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A group may write the record only where it may write the device too.
void shareWithTheDevicesWriters(int fd, const struct stat& device)
{
    // The group is changed first, and the write bit follows only if that worked: otherwise 0664
    // would let the creator's own group write the record. The owner given as -1 stays unchanged.
    if ((device.st_mode & S_IWGRP) != 0 && ::fchown(fd, static_cast<uid_t>(-1), device.st_gid) == 0)
        ::fchmod(fd, 0664);
    else
        ::fchmod(fd, 0644);
}

// "process 123 (picocom)".
std::string processNamed(long pid)
{
    std::string program;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), program);
    return "process " + std::to_string(pid) + (program.empty() ? "" : " (" + program + ")");
}

} // namespace

std::string userName(uid_t user)
{
    const passwd* account = ::getpwuid(user);
    return account ? std::string("user ") + account->pw_name : "uid " + std::to_string(user);
}

std::string distrust(const struct stat& file, const struct stat& device)
{
    const std::string owner = userName(file.st_uid);
    if (!S_ISREG(file.st_mode))
        return "it is " + fileKind(file.st_mode) + " of " + owner;
    if (file.st_nlink != 1)
        return "it is a file of " + owner + " with " + std::to_string(file.st_nlink) +
               " names (a hard link)";
    if (file.st_size > largestRecord)
        return "it is a file of " + owner + ", larger than any record";
    if (file.st_uid != 0 && file.st_uid != ::geteuid() && !mayWriteDevice(file.st_uid, device))
        return "it belongs to " + owner + ", who may not write this device";
    if ((file.st_mode & S_IWOTH) != 0)
        return "it is a file of " + owner + " that anyone may write";
    // Group write passes only for the device's own group, and only while that group may write the
    // device: for a device of group 20 with mode 0660, a 0664 record of group 20 passes and one of
    // group 100 is refused.
    if ((file.st_mode & S_IWGRP) != 0 &&
        !(file.st_gid == device.st_gid && (device.st_mode & S_IWGRP) != 0))
        return "it is a file of " + owner + " that " + groupName(file.st_gid) +
               " may write, which may not write this device";
    return {};
}

std::string lockHolder(const struct stat& file)
{
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        int pid = 0;
        unsigned int fileMajor = 0;
        unsigned int fileMinor = 0;
        unsigned long inode = 0;
        // Lines with "->" are waiters, not holders. From "1: FLOCK ADVISORY WRITE 123 08:01:4567 0
        // EOF" the format takes pid 123, device 8:1, read as hexadecimal, and inode 4567.
        if (line.find("->") != std::string::npos ||
            std::sscanf(line.c_str(), "%*d: %*s %*s %*s %d %x:%x:%lu", &pid, &fileMajor, &fileMinor,
                        &inode) != 4)
            continue;
        if (makedev(fileMajor, fileMinor) != file.st_dev || inode != file.st_ino || pid <= 0)
            continue;
        return processNamed(pid);
    }
    return {};
}

OpenedRecord openRecord(const std::string& path, const struct stat& device)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        struct stat found {};
        int fd = -1;
        if (::lstat(path.c_str(), &found) != 0) {
            if (errno != ENOENT)
                return {-1, {}, {}, std::strerror(errno)};
            // O_EXCL lets only one of several programs create the file, and 0600 keeps other users
            // out until its group and final mode are set.
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue; // made meanwhile: judged as found on the next round
            if (fd < 0)
                return {-1, {}, {}, std::strerror(errno)};
            shareWithTheDevicesWriters(fd, device);
        } else if (const std::string refused = distrust(found, device); !refused.empty()) {
            return {-1, refused, {}, {}};
        } else {
            // O_NONBLOCK and O_NOCTTY matter if a terminal has taken the file's place since the
            // look: the open neither waits for a carrier nor gains a controlling terminal.
            fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (fd < 0 && errno == ENOENT)
                continue;
            if (fd < 0)
                return {-1,
                        "it is a file of " + userName(found.st_uid) +
                            " that this user may not rewrite (" + std::strerror(errno) + ")",
                        {},
                        {}};
        }
        struct stat opened {};
        // An inode of 0 in found means this round created the file, so there is no earlier look to
        // compare with.
        if (::fstat(fd, &opened) != 0 || (!sameFile(opened, found) && found.st_ino != 0)) {
            ::close(fd); // replaced between looking and opening
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return {-1, {}, lockHolder(opened), {}, true};
        }
        // The lock belongs to the file, not to its name. Without this second look, one program
        // could hold a removed file while another locks a new one at the same path, and both would
        // believe they have the record.
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && sameFile(named, opened))
            return {fd, {}, {}, {}};
        ::close(fd); // removed by its last holder while this one waited
    }
    return {-1, {}, {}, "it keeps changing"};
}

} // namespace vortak
