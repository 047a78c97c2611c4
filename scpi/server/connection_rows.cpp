/*
 * Picks the process that holds a peer's socket out of the system's connection rows, and decides
 * whether an account may drive the board. Both work on their arguments alone and make no system
 * calls.
 */
#include "scpi/server/connection_rows.h"

#include <algorithm>

namespace vortak::scpi {

ProcessFound peerProcess(const std::vector<ConnectionRow>& rows, const TableQuestion& question)
{
    bool listed = false;
    std::vector<std::uint32_t> holders;
    for (const ConnectionRow& row : rows) {
        // The row wanted is seen from the peer's side, so its local end is compared with the
        // question's peer and its remote end with the question's local.
        if (row.local != question.peer || row.localPort != question.peerPort ||
            row.remote != question.local || row.remotePort != question.localPort)
            continue;
        listed = true;
        // Processes 0, 412 and 412 leave the single holder 412; a repeated process is no conflict.
        if (row.process != 0 &&
            std::find(holders.begin(), holders.end(), row.process) == holders.end())
            holders.push_back(row.process);
    }
    if (!listed)
        return NoOwningProcess{"its socket is not in the system's table of connections"};
    if (holders.empty())
        return NoOwningProcess{"the system's table of connections names no program holding it"};
    if (holders.size() > 1)
        return NoOwningProcess{"the system's table of connections names more than one program"};
    return OwningProcess{holders.front()};
}

bool mayDrive(const Account& peer, const std::vector<std::string>& serverUsers)
{
    return peer.administrator ||
           std::find(serverUsers.begin(), serverUsers.end(), peer.user) != serverUsers.end();
}

} // namespace vortak::scpi
