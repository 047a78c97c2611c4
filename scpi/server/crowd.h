#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// How many connections the server keeps, and which make room: a peer (a
// user, or an address from elsewhere) holds at most a few, the server at
// most a bound its file descriptors allow, and a connection idle past the
// time-out goes. A newcomer is never turned away while an idle connection
// holds the room it needs: the longest idle goes instead.
namespace vortak::scpi {

using Clock = std::chrono::steady_clock;

struct Limits {
    std::size_t perPeer = 256;
    std::size_t total = 1024;
    std::chrono::seconds idleTimeout{3600}; // 0: never
};

struct Seat {
    unsigned long long id;
    std::string peer;
    std::optional<Clock::time_point> idleSince; // empty while a message runs
};

struct Room {
    std::vector<unsigned long long> toClose; // the idle connections that make it
};

struct NoRoom {
    std::string why;
};

// Room for a newcomer from `peer` among `seats`: nothing to close, one
// connection of the peer's own, or one of anyone's when the server is full.
std::variant<Room, NoRoom> makeRoom(const std::vector<Seat>& seats, const std::string& peer,
                                    const Limits& limits);

// The connections idle for the time-out or longer.
std::vector<unsigned long long> idleTooLong(const std::vector<Seat>& seats, Clock::time_point now,
                                            const Limits& limits);

} // namespace vortak::scpi
