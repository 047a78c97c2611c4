#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scpi/server/peer_owner.h"

// Who may write the board's device: what the device's mode, owner and group
// allow a user with the groups the user database gives it. Root always may.
// On Windows, which lets any user open a COM port, the server's own user
// and administrators (device_writers_windows.cpp).
namespace vortak::scpi {

class DeviceWriters {
public:
    explicit DeviceWriters(std::string device);

    bool mayWrite(const PeerOwner& owner);
    // "root, and the users who may write /dev/ttyUSB0 (crw-rw---- root dialout)".
    std::string describe();
    const std::string& device() const { return path; }

private:
#ifdef _WIN32
    std::string path;
    std::vector<std::string> ownUsers; // the server's SID and, under Wine, its host user
    std::string ownName;
#else
    struct Access {
        unsigned mode = 0;
        std::uint32_t owner = 0;
        std::uint32_t group = 0;
    };

    // The device as it is now; while it is unplugged, as it was last seen.
    std::optional<Access> look();

    std::string path;
    std::optional<Access> lastSeen;
#endif
};

// "user nobody (uid 65534)", "user DESKTOP\\alice (S-1-5-21-…)": a peer as
// the server's words name it.
std::string named(const PeerOwner& owner);
// Whom a connection counts against: "user 1000", "user S-1-5-21-…".
std::string peerKey(const PeerOwner& owner);

} // namespace vortak::scpi
