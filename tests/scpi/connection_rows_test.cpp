// Windows' part of the doors, on plain rows: which process holds the peer's
// end of a connection, as the system's table of connections lists them, and
// which accounts may drive the board.
#include <gtest/gtest.h>

#include "scpi/server/connection_rows.h"

namespace vortak::scpi {
namespace {

// The server's end 127.0.0.1:5025; the peer's 127.0.0.1:40000.
const Address loopback = addressOf(QHostAddress("127.0.0.1"));
const Address other = addressOf(QHostAddress("127.0.0.2"));
const TableQuestion question{loopback, 40000, loopback, 5025};

ConnectionRow peersRow(std::uint32_t process) { return {loopback, 40000, loopback, 5025, process}; }
ConnectionRow serversRow(std::uint32_t process)
{
    return {loopback, 5025, loopback, 40000, process};
}

struct Table {
    const char* name;
    std::vector<ConnectionRow> rows;
    std::uint32_t found; // 0: none found
    const char* why;     // what the refusal says, when none is
};

void PrintTo(const Table& row, std::ostream* out) { *out << row.name; }

class Tables : public testing::TestWithParam<Table> {};

TEST_P(Tables, NameThePeersProcessOrNone)
{
    const Table& table = GetParam();
    const ProcessFound found = peerProcess(table.rows, question);
    if (table.found) {
        ASSERT_TRUE(std::holds_alternative<OwningProcess>(found));
        EXPECT_EQ(std::get<OwningProcess>(found).id, table.found);
    } else {
        ASSERT_TRUE(std::holds_alternative<NoOwningProcess>(found));
        EXPECT_NE(std::get<NoOwningProcess>(found).why.find(table.why), std::string::npos)
            << std::get<NoOwningProcess>(found).why;
    }
}

// Each of the four fields that tell the peer's row, wrong alone.
const std::vector<ConnectionRow> oneFieldWrong = {{other, 40000, loopback, 5025, 7},
                                                  {loopback, 40001, loopback, 5025, 7},
                                                  {loopback, 40000, other, 5025, 7},
                                                  {loopback, 40000, loopback, 5026, 7}};

INSTANTIATE_TEST_SUITE_P(
    Rows, Tables,
    testing::Values(
        Table{"ThePeersOwnRow", {serversRow(4), peersRow(7)}, 7, ""},
        Table{"NotTheServersRowOfTheSameConnection", {serversRow(4)}, 0, "not in the"},
        Table{"NoFieldMayDiffer", oneFieldWrong, 0, "not in the"},
        Table{"AnIPv6RowIsNotTheIPv4Peer",
              {{addressOf(QHostAddress("::1")), 40000, addressOf(QHostAddress("::1")), 5025, 7}},
              0,
              "not in the"},
        // Wine's table names no process in any row; a time-wait remnant names none.
        Table{"ARowNamingNoProcess", {serversRow(0), peersRow(0)}, 0, "names no program"},
        Table{"ARemnantBesideTheLiveSocket", {peersRow(0), peersRow(7)}, 7, ""},
        Table{"TheSameProcessTwice", {peersRow(7), peersRow(7)}, 7, ""},
        Table{"TwoProcessesAreNoAnswer", {peersRow(7), peersRow(9)}, 0, "more than one"},
        Table{"AnEmptyTable", {}, 0, "not in the"}));

struct Driver {
    const char* name;
    Account peer;
    bool may;
};

void PrintTo(const Driver& row, std::ostream* out) { *out << row.name; }

class Drivers : public testing::TestWithParam<Driver> {};

// The server runs as S-1-5-21-1-2-3-1001, under Wine also as the host's uid 1000.
TEST_P(Drivers, AreTheServersUserOrAdministrators)
{
    const Driver& row = GetParam();
    EXPECT_EQ(mayDrive(row.peer, {"S-1-5-21-1-2-3-1001", "uid 1000"}), row.may);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, Drivers,
    testing::Values(Driver{"TheServersOwnUser", {"S-1-5-21-1-2-3-1001", false}, true},
                    Driver{"AnotherUser", {"S-1-5-21-1-2-3-1002", false}, false},
                    Driver{"AnAdministrator", {"S-1-5-21-1-2-3-1002", true}, true},
                    Driver{"TheServersHostUserUnderWine", {"uid 1000", false}, true},
                    Driver{"AnotherHostUser", {"uid 65534", false}, false},
                    Driver{"NoPrefixOfTheServersUser", {"S-1-5-21-1-2-3-100", false}, false}));

TEST(Drivers, AServerWhoseUserIsUnknownLetsOnlyAdministratorsIn)
{
    EXPECT_FALSE(mayDrive({"S-1-5-21-1-2-3-1001", false}, {}));
    EXPECT_TRUE(mayDrive({"S-1-5-18", true}, {}));
}

} // namespace
} // namespace vortak::scpi
