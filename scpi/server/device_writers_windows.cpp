/*
 * Holds the Windows rule for which users at this machine may drive the board, and words for naming
 * them. The constructor gathers the server's own accounts, and mayWrite hands them to mayDrive
 * beside the peer's account.
 */
#include "scpi/server/device_writers.h"

#include "scpi/server/account_windows.h"

namespace vortak::scpi {

namespace {

// Told by the text alone: "uid 1000" is a host account.
bool ofTheHost(const Account& account) { return account.user.starts_with("uid "); }

std::string shown(const PeerOwner& owner)
{
    return (owner.name.empty() ? std::string("?") : owner.name) + " (" + owner.account.user +
           (ofTheHost(owner.account) ? ", of the host Wine runs on" : "") + ")";
}

} // namespace

DeviceWriters::DeviceWriters(std::string device) : path(std::move(device))
{
    if (const auto own = ownAccount()) {
        ownUsers.push_back(own->account.user);
        ownName = shown(*own);
    }
    // With both accounts found, ownName joins the two with " or ".
    if (const auto host = ownHostAccount()) {
        ownUsers.push_back(host->account.user);
        ownName += (ownName.empty() ? "" : " or ") + shown(*host);
    }
}

bool DeviceWriters::mayWrite(const PeerOwner& owner) { return mayDrive(owner.account, ownUsers); }

std::string DeviceWriters::describe()
{
    std::string who =
        underWine() ? "administrators, root of the host Wine runs on" : "administrators";
    if (!ownName.empty())
        who += ", and this server's own user " + ownName;
    return who + ", as Windows lets any user open " + path;
}

std::string named(const PeerOwner& owner) { return "user " + shown(owner); }

// Leaves the name out, so one account keeps one key whether or not its name could be found.
std::string peerKey(const PeerOwner& owner) { return "user " + owner.account.user; }

} // namespace vortak::scpi
