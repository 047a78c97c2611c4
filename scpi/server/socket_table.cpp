/*
 * Finds the user who owns the peer's end of a connection by reading the system's socket table as
 * text. socketOwnerIn prints the peer's end the way the table does, skips lines without that text,
 * and decodes both ends of the others for an exact comparison. Addresses are 16 bytes throughout,
 * IPv4 in its mapped form, so ends from either table compare byte for byte. No match and a table
 * that does not open both give nullopt.
 */
#include "scpi/server/socket_table.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace vortak::scpi {

namespace {

struct TableEnd {
    Address address{};
    quint16 port = 0;
};

// "0100007F:1F91" (tcp) or 32 hexadecimal digits and a port (tcp6).
std::optional<TableEnd> readEnd(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon != 8 && colon != 32)
        return std::nullopt;
    TableEnd end;
    // An IPv4 address fills the last four bytes, behind the ff ff that addressOf writes too.
    unsigned char* into = colon == 8 ? end.address.data() + 12 : end.address.data();
    if (colon == 8)
        end.address[10] = end.address[11] = 0xff;
    for (std::size_t word = 0; word * 8 < colon; ++word) {
        // Each word is printed as the integer its four bytes make in memory.
        const std::uint32_t value = std::stoul(text.substr(word * 8, 8), nullptr, 16);
        // On a little-endian machine "0100007F" becomes the bytes 7F 00 00 01, which is 127.0.0.1.
        std::memcpy(into + word * 4, &value, 4);
    }
    // The port is a plain number, not in memory order: "1F91" is 8081. stoul throws on text that
    // is no number; socketOwnerIn catches it.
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

} // namespace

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

bool isMapped(const Address& address)
{
    static constexpr unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.data(), prefix, sizeof prefix) == 0;
}

std::optional<std::uint32_t> socketOwnerIn(const std::filesystem::path& table, bool v4Table,
                                           const TableQuestion& question)
{
    const std::string wanted =
        printed(question.peer, question.peerPort, v4Table && isMapped(question.peer));
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        // Only a quick filter: the text may also stand in the far-end column, as on the server's
        // own line for the same connection. The comparison of both ends below decides.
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
            if (!fromEnd || !toEnd || !same(*fromEnd, question.peer, question.peerPort) ||
                !same(*toEnd, question.local, question.localPort))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        // A socket no program holds any more (inode 0: closed, or a
        // time-wait remnant, which the table lists as root's) names nobody.
        if (inode == 0)
            return std::nullopt;
        return static_cast<std::uint32_t>(user);
    }
    return std::nullopt;
}

} // namespace vortak::scpi
