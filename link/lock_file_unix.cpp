/*
 * Works out which lock file Qt SerialPort uses for a device and reports what lies at such a path
 * without assuming it is a plain file. lookAtLockFile examines the name before opening it and the
 * open descriptor afterwards, since the file may be replaced between the two steps.
 */
#include "link/lock_file_unix.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vortak {

namespace {

// No lock file Qt writes (process number, program, host) comes near it.
constexpr std::size_t largestLockText = 4096;

// Qt SerialPort's lock folders, in the order it tries them; after them,
// the temporary folder.
constexpr const char* qtLockFolders[] = {
    "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
    "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock",
};

// A TMPDIR that is set but empty counts as not set.
std::string temporaryFolder()
{
    const char* named = std::getenv("TMPDIR");
    return named && *named ? std::string(named) : "/tmp";
}

bool exists(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string textOf(int fd)
{
    std::string text;
    char chunk[512];
    // Reads of uneven size can pass the limit: 4000 bytes and then a chunk of 512 make 4512, which
    // substr cuts back to 4096.
    for (ssize_t got; text.size() < largestLockText && (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    return text.substr(0, largestLockText);
}

FoundLockFile other(const struct stat& status)
{
    return {FoundLockFile::Kind::Other, {}, status.st_uid, fileKind(status.st_mode)};
}

} // namespace

std::string lockFileName(std::string_view devicePath)
{
    // Outside /dev the whole path stays, so its leading slash becomes an underscore too.
    std::string name(devicePath.starts_with("/dev/") ? devicePath.substr(5) : devicePath);
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

std::string qtLockFilePath(std::string_view devicePath)
{
    const std::string name = "/" + lockFileName(devicePath);
    for (const char* folder : qtLockFolders) {
        const std::string path = folder + name;
        // A lock file already there settles the choice even where this user may not write to the
        // folder.
        if (::access(folder, R_OK) == 0 && (exists(path) || ::access(folder, W_OK) == 0))
            return path;
    }
    return temporaryFolder() + name;
}

FoundLockFile lookAtLockFile(const std::string& path)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0)
        return {};
    if (!S_ISREG(named.st_mode))
        return other(named);
    // The flags cover a swap after lstat: O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from
    // waiting for a writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Gone meanwhile, or not this user's to read: a plain file all the same.
        return {FoundLockFile::Kind::PlainFile, {}, named.st_uid, {}};
    }
    struct stat opened {};
    FoundLockFile found{FoundLockFile::Kind::PlainFile, {}, named.st_uid, {}};
    if (::fstat(fd, &opened) != 0)
        found = other(named);
    else if (!S_ISREG(opened.st_mode)) // replaced between looking and opening
        found = other(opened);
    else
        found.text = textOf(fd);
    ::close(fd);
    return found;
}

std::string fileKind(mode_t mode)
{
    // A link shows up only in a mode from lstat, as stat and fstat describe what was reached
    // through it.
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

} // namespace vortak
