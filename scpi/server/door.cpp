/*
 * Judges each connection by where it comes from. A peer on this machine must have an owner who may
 * write the device; one from elsewhere must have an address in an allowed network. Either way the
 * answer is a key to count the connection under, or a refusal worded for both the peer and the
 * log.
 */
#include "scpi/server/door.h"

#include <QNetworkInterface>

namespace vortak::scpi {

namespace {

// An IPv4 peer of a server on "::" shows as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

bool onThisMachine(const QHostAddress& address)
{
    if (address.isLoopback())
        return true;
    // A program here that connects to the machine's network address has that address as its own,
    // not a loopback one.
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.begin(), own.end(),
                       [&](const QHostAddress& mine) { return plain(mine) == address; });
}

Refused refusal(const QString& from, const std::string& why)
{
    return {"-200,\"Execution error;connection refused: " + why + "\"\n",
            "refused " + from.toStdString() + ": " + why};
}

} // namespace

std::optional<std::vector<Network>> readNetworks(const QString& text)
{
    std::vector<Network> networks;
    for (QString part : text.split(',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (!part.contains('/'))
            part += QHostAddress(part).protocol() == QAbstractSocket::IPv6Protocol ? "/128" : "/32";
        const Network network = QHostAddress::parseSubnet(part);
        // One bad part fails the whole list, while empty text gives an empty list.
        if (network.first.isNull())
            return std::nullopt;
        networks.push_back(network);
    }
    return networks;
}

Door::Door(std::string device, std::vector<Network> allowed)
    : writers(std::move(device)), allowed(std::move(allowed))
{
}

Admission Door::judge(const SocketEnds& ends)
{
    const QHostAddress peer = plain(ends.peer);
    const QString from = peer.toString() + ":" + QString::number(ends.peerPort);
    // Comes before the networks, so a local peer is judged by its user even when its address lies
    // in one of them.
    if (onThisMachine(peer))
        return judgeLocal(ends, from);
    for (const Network& network : allowed)
        if (peer.isInSubnet(network))
            return Admitted{"address " + peer.toString().toStdString()};
    return refusal(from, peer.toString().toStdString() + " is not in the networks allowed");
}

Admission Door::judgeLocal(const SocketEnds& ends, const QString& from)
{
    const auto owner = peerOwner(ends);
    if (!owner)
        return refusal(from, "the user at the other end cannot be told");
    if (!writers.mayWrite(*owner))
        return refusal(from, named(*owner) + " may not write " + writers.device());
    return Admitted{peerKey(*owner)};
}

std::string Door::whoMayConnect()
{
    std::string text = "from this machine " + writers.describe();
    for (const Network& network : allowed)
        text += (&network == &allowed.front() ? "; from " : ", ") +
                network.first.toString().toStdString() + "/" + std::to_string(network.second);
    return text;
}

} // namespace vortak::scpi
