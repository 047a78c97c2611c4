#pragma once

#include <optional>
#include <string>

#include "scpi/server/peer_owner.h"

// Whom a Windows process runs as, from its access token: the user's SID, its
// account name and whether the Administrators group is in force. Under Wine,
// where every program is also a program of the Linux host, a socket's host
// user answers, as Wine's own table names no program.
namespace vortak::scpi {

// `process` is a handle opened with PROCESS_QUERY_LIMITED_INFORMATION.
std::optional<PeerOwner> accountOfProcess(void* process);
std::optional<PeerOwner> ownAccount();

bool underWine();
// The host user of this program ("uid 1000"), under Wine only.
std::optional<PeerOwner> ownHostAccount();
// The host user holding the peer's socket, from the host's table of sockets,
// under Wine only.
std::optional<PeerOwner> hostAccountOf(const TableQuestion& question);

} // namespace vortak::scpi
