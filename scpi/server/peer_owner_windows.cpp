#include "scpi/server/peer_owner.h"

// winsock2.h before windows.h, and both before iphlpapi.h, which needs them.
#include <winsock2.h>
// clang-format off
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <cstring>
#include <memory>
#include <vector>

#include "scpi/server/account_windows.h"
#include "scpi/server/connection_rows.h"

// Windows names the process holding each TCP socket in its table of
// connections; the process's token names its user. Wine 8.0 fills the table
// but names no process in any row: there the host's table of sockets names
// the peer's host user instead.
namespace vortak::scpi {

namespace {

struct Closer {
    void operator()(void* handle) const { ::CloseHandle(handle); }
};

// One family's table; empty when it cannot be had. The table may grow
// between asking its size and reading it.
std::vector<char> tableOf(ULONG family)
{
    std::vector<char> table;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(table.size());
        const DWORD result = ::GetExtendedTcpTable(table.empty() ? nullptr : table.data(), &size,
                                                   FALSE, family, TCP_TABLE_OWNER_PID_ALL, 0);
        if (result == NO_ERROR && !table.empty())
            return table;
        if (result != ERROR_INSUFFICIENT_BUFFER)
            return {};
        table.resize(size + 16 * sizeof(MIB_TCP6ROW_OWNER_PID));
    }
    return {};
}

Address v4Address(DWORD address) // in network order, as the table holds it
{
    Address bytes{};
    bytes[10] = bytes[11] = 0xff;
    std::memcpy(bytes.data() + 12, &address, 4);
    return bytes;
}

quint16 portOf(DWORD port) { return ::ntohs(static_cast<u_short>(port)); }

Address v6Address(const UCHAR* address)
{
    Address bytes{};
    std::memcpy(bytes.data(), address, bytes.size());
    return bytes;
}

std::vector<ConnectionRow> connectionRows()
{
    std::vector<ConnectionRow> rows;
    if (const std::vector<char> bytes = tableOf(AF_INET); !bytes.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(bytes.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_TCPROW_OWNER_PID& row = table->table[i];
            rows.push_back({v4Address(row.dwLocalAddr), portOf(row.dwLocalPort),
                            v4Address(row.dwRemoteAddr), portOf(row.dwRemotePort),
                            row.dwOwningPid});
        }
    }
    if (const std::vector<char> bytes = tableOf(AF_INET6); !bytes.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(bytes.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_TCP6ROW_OWNER_PID& row = table->table[i];
            rows.push_back({v6Address(row.ucLocalAddr), portOf(row.dwLocalPort),
                            v6Address(row.ucRemoteAddr), portOf(row.dwRemotePort),
                            row.dwOwningPid});
        }
    }
    return rows;
}

// The process's user, once the table read with the process held still
// names it: a process that ended between the two readings could have left
// its number to another user's.
std::optional<PeerOwner> ownerOf(std::uint32_t process, const TableQuestion& question)
{
    const std::unique_ptr<void, Closer> held(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!held)
        return std::nullopt;
    const ProcessFound again = peerProcess(connectionRows(), question);
    const auto* still = std::get_if<OwningProcess>(&again);
    if (!still || still->id != process)
        return std::nullopt;
    return accountOfProcess(held.get());
}

} // namespace

std::optional<PeerOwner> peerOwner(const SocketEnds& ends)
{
    const TableQuestion question{addressOf(ends.peer), ends.peerPort, addressOf(ends.local),
                                 ends.localPort};
    // Wine's table would name no program, after seconds of looking on a
    // machine with a few thousand sockets, while the host's names the user
    // of every one at once.
    if (underWine())
        return hostAccountOf(question);
    const ProcessFound found = peerProcess(connectionRows(), question);
    if (const auto* process = std::get_if<OwningProcess>(&found))
        return ownerOf(process->id, question);
    return std::nullopt;
}

} // namespace vortak::scpi
