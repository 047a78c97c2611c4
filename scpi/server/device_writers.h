#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Who may write the board's device: what the device's mode, owner and group
// allow a user with the groups the user database gives it. Root always may.
namespace vortak::scpi {

class DeviceWriters {
public:
    explicit DeviceWriters(std::string device);

    bool mayWrite(std::uint32_t user);
    // "root, and the users who may write /dev/ttyUSB0 (crw-rw---- root dialout)".
    std::string describe();
    const std::string& device() const { return path; }

private:
    struct Access {
        unsigned mode = 0;
        std::uint32_t owner = 0;
        std::uint32_t group = 0;
    };

    // The device as it is now; while it is unplugged, as it was last seen.
    std::optional<Access> look();

    std::string path;
    std::optional<Access> lastSeen;
};

// "alice", or "" when the user database does not know the user.
std::string userName(std::uint32_t user);

} // namespace vortak::scpi
