#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "scpi/server/socket_table.h"

// Windows names the owner of a connection by process, in its table of TCP
// connections (GetExtendedTcpTable): each row is one socket's two ends and
// the process holding it. The peer's socket is the row whose own end is the
// peer's and whose far end is this server's. A process is then judged by
// the account it runs as. Both rules are plain, so that they are tested on
// any system.
namespace vortak::scpi {

struct ConnectionRow {
    Address local{}; // the socket's own end
    quint16 localPort = 0;
    Address remote{};
    quint16 remotePort = 0;
    std::uint32_t process = 0; // 0: the table names none (a time-wait remnant; Wine's every row)
};

struct OwningProcess {
    std::uint32_t id = 0;
};

struct NoOwningProcess {
    std::string why; // "no program holds its socket"
};

using ProcessFound = std::variant<OwningProcess, NoOwningProcess>;

// The one process holding the peer's socket; never a guess where the rows
// name none, or more than one.
ProcessFound peerProcess(const std::vector<ConnectionRow>& rows, const TableQuestion& question);

// The account a program runs as, as the server judges it.
struct Account {
    std::string user;           // a SID ("S-1-5-21-…"), or a Linux host's user ("uid 1000")
    bool administrator = false; // the Administrators group in force, LocalSystem, or root
};

// Windows lets whoever opens a COM port first hold it, whichever user that
// is, so who may write the port tells nothing: only the server's own user
// (any of the names it goes by) and administrators may drive the board.
bool mayDrive(const Account& peer, const std::vector<std::string>& serverUsers);

} // namespace vortak::scpi
