/*
 * Decides which connections to close, for a newcomer or after the idle time-out, and leaves the
 * closing to the caller. Both functions work on a snapshot of the seats and return ids. Busy
 * seats, those without idleSince, are never chosen.
 */
#include "scpi/server/crowd.h"

#include <algorithm>

namespace vortak::scpi {

namespace {

// The seat idle the longest among those `counts` picks; none when all are busy.
template <typename Counts> const Seat* longestIdle(const std::vector<Seat>& seats, Counts counts)
{
    const Seat* found = nullptr;
    for (const Seat& seat : seats)
        if (counts(seat) && seat.idleSince && (!found || *seat.idleSince < *found->idleSince))
            found = &seat;
    return found;
}

} // namespace

std::variant<Room, NoRoom> makeRoom(const std::vector<Seat>& seats, const std::string& peer,
                                    const Limits& limits)
{
    Room room;
    const auto ofPeer = [&](const Seat& seat) { return seat.peer == peer; };
    const auto held = static_cast<std::size_t>(std::count_if(seats.begin(), seats.end(), ofPeer));
    // The peer's own limit comes first. With perPeer 256, the 257th connection costs the peer its
    // own longest idle one, and if all 256 are busy it is refused even when the server has room.
    if (held >= limits.perPeer) {
        const Seat* idle = longestIdle(seats, ofPeer);
        if (!idle)
            return NoRoom{"its " + std::to_string(held) + " connections are all busy"};
        room.toClose.push_back(idle->id);
        return room; // one of its own makes room in the whole as well
    }
    if (seats.size() >= limits.total) {
        const Seat* idle = longestIdle(seats, [](const Seat&) { return true; });
        if (!idle)
            return NoRoom{"the server's " + std::to_string(seats.size()) +
                          " connections are all busy"};
        room.toClose.push_back(idle->id);
    }
    return room;
}

std::vector<unsigned long long> idleTooLong(const std::vector<Seat>& seats, Clock::time_point now,
                                            const Limits& limits)
{
    std::vector<unsigned long long> found;
    // A zero time-out means never; without this return every idle seat would count as overdue at
    // once.
    if (limits.idleTimeout.count() <= 0)
        return found;
    for (const Seat& seat : seats)
        if (seat.idleSince && now - *seat.idleSince >= limits.idleTimeout)
            found.push_back(seat.id);
    return found;
}

} // namespace vortak::scpi
