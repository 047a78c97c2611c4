#include "scpi/server/peer_owner.h"

#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "scpi/server/socket_table.h"

// Linux answers for one connection by its ends through netlink's socket
// diagnostics (as ss asks), and lists every TCP socket in /proc/net/tcp and
// /proc/net/tcp6. The first costs the same however many sockets there are;
// the second is read where the first cannot be asked or finds nothing.
namespace vortak::scpi {

namespace {

// What the kernel says of the peer's socket.
struct Answer {
    bool asked = false; // false: no netlink here, or it would not answer
    std::optional<PeerOwner> owner;
};

struct DiagRequest {
    nlmsghdr header;
    inet_diag_req_v2 body;
};

DiagRequest requestFor(const Address& peer, quint16 peerPort, const Address& local,
                       quint16 localPort)
{
    DiagRequest request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    const bool v4 = isMapped(peer) && isMapped(local);
    request.body.sdiag_family = v4 ? AF_INET : AF_INET6;
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0u;
    // The peer's socket: its own end is the peer's, its far end this server's.
    inet_diag_sockid& id = request.body.id;
    id.idiag_sport = htons(peerPort);
    id.idiag_dport = htons(localPort);
    const std::size_t from = v4 ? 12 : 0;
    std::memcpy(id.idiag_src, peer.data() + from, peer.size() - from);
    std::memcpy(id.idiag_dst, local.data() + from, local.size() - from);
    id.idiag_cookie[0] = id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    return request;
}

Answer askKernel(const Address& peer, quint16 peerPort, const Address& local, quint16 localPort)
{
    const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0)
        return {};
    const DiagRequest request = requestFor(peer, peerPort, local, localPort);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char reply[4096];
    ssize_t got = -1;
    if (::sendto(diag, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) == static_cast<ssize_t>(sizeof request))
        got = ::recv(diag, reply, sizeof reply, 0);
    ::close(diag);
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    if (got < 0 || !NLMSG_OK(header, static_cast<unsigned>(got)) ||
        header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return {}; // an error, ENOENT among them: the table says
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    // A socket no program holds (inode 0: closed, or a time-wait remnant,
    // which the kernel gives as root's) names nobody.
    if (found->idiag_inode == 0)
        return {true, std::nullopt};
    return {true, PeerOwner{found->idiag_uid}};
}

} // namespace

std::optional<PeerOwner> peerOwner(const SocketEnds& ends)
{
    const Address peer = addressOf(ends.peer);
    const Address local = addressOf(ends.local);
    if (const Answer answer = askKernel(peer, ends.peerPort, local, ends.localPort); answer.asked)
        return answer.owner;
    const TableQuestion question{peer, ends.peerPort, local, ends.localPort};
    for (const bool v4Table : {true, false})
        if (auto user =
                socketOwnerIn(v4Table ? "/proc/net/tcp" : "/proc/net/tcp6", v4Table, question))
            return PeerOwner{*user};
    return std::nullopt;
}

} // namespace vortak::scpi
