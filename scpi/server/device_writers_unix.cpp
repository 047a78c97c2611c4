/*
 * Decides whether a user may write the board's device, by comparing the device's mode, owner and
 * group with what the user database says, and puts users and the device into words. Each question
 * looks at the device again, so a changed mode counts at once. When that look fails, the last
 * successful one answers. Until one has succeeded, only root is allowed.
 */
#include "scpi/server/device_writers.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vortak::scpi {

namespace {

// The port's thread reads the user database too: only the reentrant calls.
struct Account {
    std::string name;
    gid_t group = 0;
};

std::optional<Account> account(std::uint32_t user)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> text(16384);
    if (::getpwuid_r(user, &entry, text.data(), text.size(), &found) != 0 || !found)
        return std::nullopt;
    // The entry's strings lie in `text`, so the name is copied out before that buffer goes.
    return Account{found->pw_name, found->pw_gid};
}

bool inGroup(std::uint32_t user, std::uint32_t group)
{
    const auto known = account(user);
    if (!known)
        return false;
    if (known->group == group)
        return true;
    const std::string& name = known->name;
    const gid_t primary = known->group;
    int count = 32;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // A buffer too small gives a negative result and leaves the needed number in `count`, so the
    // next try fits. On success `count` is the number of groups found, and the resize after the
    // loop cuts off the unused rest.
    while (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0)
        groups.resize(static_cast<std::size_t>(count));
    groups.resize(static_cast<std::size_t>(count));
    for (const gid_t member : groups)
        if (member == group)
            return true;
    return false;
}

std::string groupName(std::uint32_t group)
{
    ::group entry{};
    ::group* found = nullptr;
    std::vector<char> text(16384);
    if (::getgrgid_r(group, &entry, text.data(), text.size(), &found) != 0 || !found)
        return std::to_string(group);
    return found->gr_name;
}

// "alice", or "" when the user database does not know the user.
std::string userName(std::uint32_t user)
{
    const auto known = account(user);
    return known ? known->name : "";
}

std::string modeText(unsigned mode)
{
    // A character device with mode 0660 reads "crw-rw----": the mask starts at the owner's read
    // bit, 0400, and moves right one bit per letter.
    std::string text = S_ISCHR(mode) ? "c" : "-";
    const char* letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400u >> bit)) ? letters[bit] : '-';
    return text;
}

} // namespace

// Looking once at the start fills lastSeen, so that a device unplugged before the first question
// can still be judged.
DeviceWriters::DeviceWriters(std::string device) : path(std::move(device)) { look(); }

std::optional<DeviceWriters::Access> DeviceWriters::look()
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        lastSeen = Access{status.st_mode, status.st_uid, status.st_gid};
    return lastSeen;
}

bool DeviceWriters::mayWrite(const PeerOwner& peer)
{
    const std::uint32_t user = peer.user;
    if (user == 0)
        return true;
    const auto access = look();
    if (!access)
        return false;
    // The first class that fits decides alone, as in the system's own check: an owner without the
    // write bit is refused even if the group or others have it. The order owner, group, others
    // must therefore stay.
    if (user == access->owner)
        return access->mode & S_IWUSR;
    if (inGroup(user, access->group))
        return access->mode & S_IWGRP;
    return access->mode & S_IWOTH;
}

std::string DeviceWriters::describe()
{
    const auto access = look();
    std::string text = "root, and the users who may write " + path;
    if (!access)
        return text;
    const std::string owner = userName(access->owner);
    return text + " (" + modeText(access->mode) + " " +
           (owner.empty() ? std::to_string(access->owner) : owner) + " " +
           groupName(access->group) + ")";
}

std::string named(const PeerOwner& owner)
{
    const std::string name = userName(owner.user);
    return "user " + (name.empty() ? std::string("?") : name) + " (uid " +
           std::to_string(owner.user) + ")";
}

std::string peerKey(const PeerOwner& owner) { return "user " + std::to_string(owner.user); }

} // namespace vortak::scpi
