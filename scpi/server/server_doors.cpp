// The server's doors: who comes in, who is turned away, and who is closed
// to make room. What those let in say runs in scpi_server.cpp.
#include <QTcpSocket>
#include <iostream>

#include "scpi/server/free_memory.h"
#include "scpi/server/scpi_server.h"
#include "scpi/server/socket_tuning.h"

namespace vortak::scpi {

namespace {

// How long a refused peer has to read its refusal before it is cut off, and
// how many may be given that time at once: beyond them a refusal is cut off
// at once, so that a flood of refused connections holds no descriptors.
constexpr int refusalReadMs = 2000;
constexpr int mostRefusalsRead = 64;

SocketEnds endsOf(const QTcpSocket& socket)
{
    return {socket.localAddress(), socket.localPort(), socket.peerAddress(), socket.peerPort()};
}

std::string peerText(const QTcpSocket& socket)
{
    return socket.peerAddress().toString().toStdString() + ":" + std::to_string(socket.peerPort());
}

// Long enough for a crowd to leave before what it held is given back.
constexpr int trimAfterMs = 250;

// Often enough that a connection goes within a quarter of its time-out.
std::chrono::milliseconds idleCheckEvery(std::chrono::seconds timeout)
{
    using std::chrono::milliseconds;
    return std::clamp<milliseconds>(timeout / 4, milliseconds(250), milliseconds(60'000));
}

} // namespace

void ScpiServer::watchIdleness()
{
    if (limits.idleTimeout.count() <= 0)
        return;
    connect(&idleWatch, &QTimer::timeout, this, [this] {
        for (const ClientId id : idleTooLong(seats(), Clock::now(), limits))
            closeNow(id, "idle for " + std::to_string(limits.idleTimeout.count()) + " s");
    });
    idleWatch.start(idleCheckEvery(limits.idleTimeout));
}

void ScpiServer::watchCrowds()
{
    trimLater.setSingleShot(true);
    trimLater.setInterval(trimAfterMs);
    connect(&trimLater, &QTimer::timeout, this, [] { giveBackFreeMemory(); });
}

// Once half a crowd has gone, or all of it, what its buffers held goes back.
void ScpiServer::forget(ClientId id)
{
    clients.erase(id);
    if (clients.size() * 2 <= crowd) {
        crowd = clients.size();
        trimLater.start();
    }
}

void ScpiServer::accept()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        socket->setParent(this);
        const Admission admission = door.judge(endsOf(*socket));
        if (const auto* refused = std::get_if<Refused>(&admission)) {
            turnAway(socket, *refused);
            continue;
        }
        const std::string& peer = std::get<Admitted>(admission).peer;
        const auto room = makeRoom(seats(), peer, limits);
        if (const auto* none = std::get_if<NoRoom>(&room)) {
            const std::string why = peer + " may connect, but " + none->why;
            turnAway(socket, {"-200,\"Execution error;connection refused: " + why + "\"\n",
                              "refused " + peerText(*socket) + ": " + why});
            continue;
        }
        for (const ClientId id : std::get<Room>(room).toClose)
            closeNow(id, "the longest idle of " + peer + "'s, to make room");
        admit(socket, peer);
    }
}

// One line, then the end of the connection; nothing the peer sent is read.
void ScpiServer::turnAway(QTcpSocket* socket, const Refused& refused)
{
    std::cerr << "vortak-scpi: " << refused.log << std::endl;
    if (refusalsRead >= mostRefusalsRead) {
        socket->write(refused.reply.data(), static_cast<qint64>(refused.reply.size()));
        socket->flush();
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++refusalsRead;
    connect(socket, &QObject::destroyed, this, [this] { --refusalsRead; });
    // What comes in is thrown away, so that the connection ends with the
    // line told rather than cut off by unread bytes.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(refused.reply.data(), static_cast<qint64>(refused.reply.size()));
    socket->flush();
    endSending(socket->socketDescriptor());
    QTimer::singleShot(refusalReadMs, socket, [socket] { socket->abort(); });
    socket->readAll();
}

void ScpiServer::admit(QTcpSocket* socket, const std::string& peer)
{
    socket->setReadBufferSize(socketBuffer);
    sendAtOnce(socket->socketDescriptor());
    const ClientId id = nextId++;
    auto client = std::make_unique<Client>(socket, peer);
    client->conversation.session.latch(instrument.questionableCondition(),
                                       instrument.operationCondition());
    clients.emplace(id, std::move(client));
    crowd = std::max(crowd, clients.size());
    connect(socket, &QTcpSocket::readyRead, this, [this, id] {
        if (Client* client = find(id)) {
            acknowledgeAtOnce(client->socket->socketDescriptor());
            client->heard = Clock::now();
        }
        readInput(id);
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, id] {
        if (Client* client = find(id); client && client->conversation.busy())
            queueTurn(id);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { dropped(id); });
    readInput(id);
}

// Ends a connection at once: nothing more of it runs, and nothing is told.
void ScpiServer::closeNow(ClientId id, const std::string& why)
{
    Client* client = find(id);
    if (!client)
        return;
    std::cerr << "vortak-scpi: closed " << peerText(*client->socket) << ": " << why << std::endl;
    client->socket->disconnect(this);
    client->socket->abort();
    client->socket->deleteLater();
    forget(id);
}

std::vector<Seat> ScpiServer::seats() const
{
    std::vector<Seat> all;
    all.reserve(clients.size());
    for (const auto& [id, client] : clients) {
        const bool busy = client->conversation.busy() || client->inQueue;
        all.push_back({id, client->peer, busy ? std::nullopt : std::optional(client->heard)});
    }
    return all;
}

} // namespace vortak::scpi
