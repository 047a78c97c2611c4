/*
 * Chooses where a frame record lives and builds its path. The shared route runs from recordPathFor
 * through recordFolder, which tries its candidates in order and takes the first that passes, and
 * recordFileName. The own-folder route in ownRecordFolder works out one path, creates it if asked,
 * and holds one that was already there to whyNotOwn. Nothing is cached, so each call looks at the
 * environment and the file system afresh.
 */
#include "link/record_place_unix.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "link/lock_file_unix.h"
#include "link/record_file_unix.h"

namespace vortak {

namespace {

constexpr const char* systemRecordFolder = "/run/vortak";

// A folder of this user's that nobody else may write or list.
std::string whyNotOwn(const struct stat& folder)
{
    // An empty answer means the folder passes. Callers fill the status with lstat, so a symbolic
    // link fails here as not being a directory, even when it leads to a folder of this user's.
    if (!S_ISDIR(folder.st_mode))
        return "it is " + fileKind(folder.st_mode) + " of " + userName(folder.st_uid);
    if (folder.st_uid != ::geteuid())
        return "it is a folder of " + userName(folder.st_uid);
    if ((folder.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return "other users may enter it";
    return {};
}

bool isOwnFolder(const char* path)
{
    struct stat status {};
    return path && path[0] == '/' && ::lstat(path, &status) == 0 && whyNotOwn(status).empty();
}

std::string ownFolderPath()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); isOwnFolder(runtime))
        return std::string(runtime) + "/vortak";
    const char* temporary = std::getenv("TMPDIR");
    const std::string folder = temporary && temporary[0] == '/' ? temporary : "/tmp";
    return folder + "/vortak-" + std::to_string(::geteuid());
}

} // namespace

bool trustedRecordFolder(const struct stat& folder, const struct stat& device)
{
    return S_ISDIR(folder.st_mode) && folder.st_uid == 0 && (folder.st_mode & S_IWOTH) == 0 &&
           ((folder.st_mode & S_IWGRP) == 0 || folder.st_gid == device.st_gid);
}

std::string recordFolder(const struct stat& device)
{
    if (const char* own = std::getenv("VORTAK_RECORD_FOLDER"); own && *own)
        return own;
    if (struct stat folder{};
        ::lstat(systemRecordFolder, &folder) == 0 && trustedRecordFolder(folder, device))
        return systemRecordFolder;
    for (const char* folder : {"/var/lock", "/run/lock"})
        if (::access(folder, W_OK) == 0)
            return folder;
    return "/tmp";
}

std::string recordFileName(const std::string& identity)
{
    std::string name = identity;
    for (char& c : name)
        if (c == ':' || c == '/')
            c = '.';
    return "vortak-frame." + name;
}

std::string recordPathFor(const std::string& identity, const struct stat& device)
{
    return recordFolder(device) + "/" + recordFileName(identity);
}

OwnRecordFolder ownRecordFolder(bool make)
{
    const std::string path = ownFolderPath();
    if (make && ::mkdir(path.c_str(), 0700) == 0)
        return {path, true, {}};
    // EEXIST is no failure: whatever already holds the name goes on to the same checks as with
    // make false. Only a folder this very call created skips them and is reported as made.
    if (make && errno != EEXIST)
        return {{}, false, path + ": " + std::strerror(errno)};
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return {{}, false, path + ": " + std::strerror(errno)};
    if (const std::string why = whyNotOwn(status); !why.empty())
        return {{}, false, path + ": " + why};
    return {path, false, {}};
}

} // namespace vortak
