#pragma once

#include <QHostAddress>
#include <cstdint>
#include <optional>
#include <string>

#include "scpi/server/connection_rows.h"

// Who is at the other end of a connection made from this machine: the user
// owning the peer's socket, as the system's own table of connections names
// it. One file per system answers (peer_owner_linux.cpp).
namespace vortak::scpi {

// A connection as the server sees it: its own end and the peer's.
struct SocketEnds {
    QHostAddress local;
    quint16 localPort = 0;
    QHostAddress peer;
    quint16 peerPort = 0;
};

#ifdef _WIN32
// The account of the process holding the peer's socket.
struct PeerOwner {
    Account account;
    std::string name; // "DESKTOP\\alice"; "" where the system cannot name it
};
#else
struct PeerOwner {
    std::uint32_t user = 0; // the user id owning the peer's socket
};
#endif

// The owner of the peer's socket when that socket is one of this machine's
// and still held by a program; nullopt when it is not found, as for a peer
// elsewhere on the network or one whose socket has already been closed.
std::optional<PeerOwner> peerOwner(const SocketEnds& ends);

} // namespace vortak::scpi
