#include "scpi/server/peer_owner.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// Linux answers for one connection by its ends through netlink's socket
// diagnostics (as ss asks), and lists every TCP socket in /proc/net/tcp and
// /proc/net/tcp6, one a line: "sl local rem st tx:rx tr:when retrnsmt uid
// timeout inode ...", the addresses as hexadecimal words in the machine's
// own byte order. The first costs the same however many sockets there are;
// the second is read where the first cannot be asked or finds nothing.
namespace vortak::scpi {

namespace {

using Address = std::array<unsigned char, 16>; // IPv6, IPv4 as ::ffff:a.b.c.d

struct TableEnd {
    Address address{};
    quint16 port = 0;
};

Address addressOf(const QHostAddress& host)
{
    bool isV4 = false;
    const quint32 v4 = host.toIPv4Address(&isV4);
    Address bytes{};
    if (isV4) {
        bytes[10] = bytes[11] = 0xff;
        for (int i = 0; i < 4; ++i)
            bytes[12 + i] = static_cast<unsigned char>(v4 >> (24 - 8 * i));
        return bytes;
    }
    const Q_IPV6ADDR v6 = host.toIPv6Address();
    std::memcpy(bytes.data(), v6.c, bytes.size());
    return bytes;
}

// "0100007F:1F91" (tcp) or 32 hexadecimal digits and a port (tcp6).
std::optional<TableEnd> readEnd(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon != 8 && colon != 32)
        return std::nullopt;
    TableEnd end;
    unsigned char* into = colon == 8 ? end.address.data() + 12 : end.address.data();
    if (colon == 8)
        end.address[10] = end.address[11] = 0xff;
    for (std::size_t word = 0; word * 8 < colon; ++word) {
        // Each word is printed as the integer its four bytes make in memory.
        const std::uint32_t value = std::stoul(text.substr(word * 8, 8), nullptr, 16);
        std::memcpy(into + word * 4, &value, 4);
    }
    end.port = static_cast<quint16>(std::stoul(text.substr(colon + 1), nullptr, 16));
    return end;
}

// The peer's end as the table prints it, to pass over other lines unread.
std::string printed(const Address& address, quint16 port, bool v4Table)
{
    std::string text;
    char word[10];
    for (std::size_t at = v4Table ? 12 : 0; at < address.size(); at += 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, address.data() + at, 4);
        std::snprintf(word, sizeof word, "%08X", value);
        text += word;
    }
    std::snprintf(word, sizeof word, ":%04X", port);
    return text + word;
}

bool same(const TableEnd& end, const Address& address, quint16 port)
{
    return end.port == port && end.address == address;
}

std::optional<PeerOwner> findIn(const char* table, const Address& peer, quint16 peerPort,
                                const Address& local, quint16 localPort)
{
    const bool v4Table = std::strcmp(table, "/proc/net/tcp") == 0;
    const bool mapped = peer[10] == 0xff && peer[11] == 0xff;
    const std::string wanted = printed(peer, peerPort, v4Table && mapped);
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        if (line.find(wanted) == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string slot, from, to, state, queues, timer, retransmits, timeout;
        unsigned long user = 0, inode = 0;
        if (!(fields >> slot >> from >> to >> state >> queues >> timer >> retransmits >> user >>
              timeout >> inode))
            continue;
        try {
            const auto fromEnd = readEnd(from);
            const auto toEnd = readEnd(to);
            if (!fromEnd || !toEnd || !same(*fromEnd, peer, peerPort) ||
                !same(*toEnd, local, localPort))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        // A socket no program holds any more (inode 0: closed, or a
        // time-wait remnant, which the table lists as root's) names nobody.
        if (inode == 0)
            return std::nullopt;
        return PeerOwner{static_cast<std::uint32_t>(user)};
    }
    return std::nullopt;
}

bool isMapped(const Address& address)
{
    static constexpr unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.data(), prefix, sizeof prefix) == 0;
}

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
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"})
        if (auto owner = findIn(table, peer, ends.peerPort, local, ends.localPort))
            return owner;
    return std::nullopt;
}

} // namespace vortak::scpi
