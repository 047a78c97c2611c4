#pragma once

#include <QHostAddress>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

// A Linux host's table of TCP sockets, /proc/net/tcp or /proc/net/tcp6:
// "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...", one socket
// a line, the addresses as hexadecimal words in the machine's own byte
// order. Read by the Linux server where netlink cannot answer, and by the
// Windows server under Wine, whose own table names no process.
namespace vortak::scpi {

using Address = std::array<unsigned char, 16>; // IPv6, IPv4 as ::ffff:a.b.c.d

Address addressOf(const QHostAddress& host);
bool isMapped(const Address& address);

struct TableQuestion {
    Address peer;
    quint16 peerPort = 0;
    Address local;
    quint16 localPort = 0;
};

// The user owning the socket whose own end is the peer's and whose far end
// is the local one, when a program still holds it; v4Table: the table lists
// IPv4 sockets only (/proc/net/tcp).
std::optional<std::uint32_t> socketOwnerIn(const std::filesystem::path& table, bool v4Table,
                                           const TableQuestion& question);

} // namespace vortak::scpi
