// The server's doors without a server: who a connection is let in as, or
// why it is refused, and which idle connection makes room for a newcomer.
#include <gtest/gtest.h>
#include <unistd.h>

#include "scpi/server/crowd.h"
#include "scpi/server/door.h"

namespace vortak::scpi {
namespace {

// A connection from elsewhere on the network: no socket of this machine
// holds its far end (192.0.2.0/24 and 198.51.100.0/24 are documentation
// networks, never this machine's).
SocketEnds from(const char* peer)
{
    return {QHostAddress("192.0.2.1"), 5025, QHostAddress(peer), 40000};
}

struct Peer {
    const char* name;
    const char* address;
    const char* allowed;
    const char* admittedAs; // empty: refused
};

void PrintTo(const Peer& row, std::ostream* out) { *out << row.name; }

class Peers : public testing::TestWithParam<Peer> {};

TEST_P(Peers, AreLetInByTheirNetworkOrRefused)
{
    const Peer& row = GetParam();
    Door door("/dev/null", *readNetworks(row.allowed));
    const Admission admission = door.judge(from(row.address));
    if (*row.admittedAs) {
        ASSERT_TRUE(std::holds_alternative<Admitted>(admission));
        EXPECT_EQ(std::get<Admitted>(admission).peer, row.admittedAs);
    } else {
        ASSERT_TRUE(std::holds_alternative<Refused>(admission));
        EXPECT_NE(std::get<Refused>(admission).reply.find("not in the networks allowed"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, Peers,
    testing::Values(Peer{"InAnAllowedNetwork", "192.0.2.7", "192.0.2.0/24", "address 192.0.2.7"},
                    Peer{"AnAllowedAddress", "198.51.100.9", "10.0.0.0/8,198.51.100.9",
                         "address 198.51.100.9"},
                    Peer{"MappedIntoIPv6", "::ffff:192.0.2.7", "192.0.2.0/24", "address 192.0.2.7"},
                    Peer{"OutsideTheNetworks", "198.51.100.9", "192.0.2.0/24", ""},
                    Peer{"NoNetworkAllowed", "192.0.2.7", "", ""}));

TEST(Door, ALoopbackPeerWhoseSocketIsGoneIsRefused)
{
    Door door("/dev/null", {});
    const Admission admission =
        door.judge({QHostAddress::LocalHost, 5025, QHostAddress::LocalHost, 1});
    ASSERT_TRUE(std::holds_alternative<Refused>(admission));
    EXPECT_NE(std::get<Refused>(admission).log.find("cannot be told"), std::string::npos);
}

TEST(Door, NetworksReadOrNot)
{
    EXPECT_EQ(readNetworks("10.0.0.0/8, ::1,192.168.1.7")->size(), 3u);
    EXPECT_FALSE(readNetworks("10.0.0.0/33"));
    EXPECT_FALSE(readNetworks("lab"));
}

// Seats 1 and 2 are user A's (1 idle since 10 s, 2 since 20 s), 3 is user
// B's and busy, 4 is user C's and idle since 5 s, the longest.
std::vector<Seat> hall()
{
    const Clock::time_point start{};
    return {{1, "A", start + std::chrono::seconds(10)},
            {2, "A", start + std::chrono::seconds(20)},
            {3, "B", std::nullopt},
            {4, "C", start + std::chrono::seconds(5)}};
}

struct Newcomer {
    const char* name;
    const char* peer;
    std::size_t perPeer;
    std::size_t total;
    std::vector<unsigned long long> closed; // {0}: refused
};

void PrintTo(const Newcomer& row, std::ostream* out) { *out << row.name; }

class Newcomers : public testing::TestWithParam<Newcomer> {};

TEST_P(Newcomers, GetTheRoomOfTheLongestIdle)
{
    const Newcomer& row = GetParam();
    const auto room = makeRoom(hall(), row.peer, {row.perPeer, row.total, {}});
    if (row.closed == std::vector<unsigned long long>{0}) {
        EXPECT_TRUE(std::holds_alternative<NoRoom>(room));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Room>(room));
    EXPECT_EQ(std::get<Room>(room).toClose, row.closed);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, Newcomers,
    testing::Values(Newcomer{"RoomLeft", "D", 4, 8, {}},
                    Newcomer{"ItsOwnLongestIdleGoesNotAnother", "A", 2, 8, {1}},
                    Newcomer{"TheServerFullTheLongestIdleOfAnyoneGoes", "D", 4, 4, {4}},
                    Newcomer{"AllOfItsOwnBusyRefuses", "B", 1, 8, {0}}));

TEST(Crowd, OnlyConnectionsIdleForTheTimeOutGo)
{
    const Clock::time_point now = Clock::time_point{} + std::chrono::seconds(30);
    EXPECT_EQ(idleTooLong(hall(), now, {4, 8, std::chrono::seconds(20)}),
              (std::vector<unsigned long long>{1, 4}));
    EXPECT_TRUE(idleTooLong(hall(), now, {4, 8, std::chrono::seconds(0)}).empty());
}

} // namespace
} // namespace vortak::scpi
