/*
 * Shares one instrument and one board among many clients. Input passes from a socket into that
 * client's conversation, and a client with a message to run takes a place in turns, from which
 * pump() runs one unit at a time, so clients alternate. Units that need the port finish in a
 * callback, which latches the status, lets the client go on and pumps again. A sweep takes its
 * steps through the same queue, under the id sweepTurn. Callbacks hold ids and not pointers, since
 * a client may be forgotten before its frame is done.
 */
#include "scpi/server/scpi_server.h"

#include <QTcpSocket>
#include <vector>

#include "scpi/server/socket_tuning.h"

namespace vortak::scpi {

namespace {

constexpr qint64 peekSize = 4096;
constexpr int portWatchMs = 500;

} // namespace

ScpiServer::ScpiServer(Instrument& instrument, BoardPort& board, Door& door, QTcpServer& server,
                       const Limits& limits, QObject* parent)
    : QObject(parent), instrument(instrument), board(board), door(door), server(server),
      limits(limits)
{
    connect(&server, &QTcpServer::newConnection, this, &ScpiServer::accept);
    // Between frames the port is looked at, so that a board unplugged while
    // idle shows in the status registers before the next command needs it.
    connect(&portWatch, &QTimer::timeout, this, [this] {
        // The count covers reopenings and sweep steps too; their outcomes reach the instrument
        // through their own callbacks.
        if (framesInFlight > 0)
            return;
        this->instrument.boardPresent(this->board.present());
        latchEveryone();
    });
    portWatch.start(portWatchMs);
    watchIdleness();
    watchCrowds();
}

// The sockets go with this, after the clients: none may report its end to
// a server half gone.
ScpiServer::~ScpiServer()
{
    server.disconnect(this);
    for (const auto& [id, client] : clients)
        client->socket->disconnect(this);
}

// Reads up to the end of the next message, and no further while it runs.
void ScpiServer::readInput(ClientId id)
{
    // Input that arrives during a busy conversation stays in the socket until continueWith() calls
    // here again.
    Client* client = find(id);
    if (!client || client->conversation.busy())
        return;
    for (;;) {
        // Peeked, then read only as far as feed() used it: of "*IDN?\n*RST\n" the first 6 bytes
        // are taken and the other 5 wait in the socket.
        const QByteArray chunk = client->socket->peek(peekSize);
        if (chunk.isEmpty())
            break;
        const std::size_t used =
            client->conversation.feed({chunk.constData(), static_cast<std::size_t>(chunk.size())});
        client->socket->read(static_cast<qint64>(used));
        if (client->conversation.heardWebRequest()) {
            closeNow(id, "its line is an HTTP request, as a web page sends");
            return;
        }
        flush(*client);
        if (client->conversation.busy()) {
            queueTurn(id);
            return;
        }
    }
    forgetIfDone(id);
}

void ScpiServer::dropped(ClientId id)
{
    if (Client* client = find(id)) {
        // Set before reading, so that messages already received still run while their answers are
        // no longer written.
        client->gone = true;
        readInput(id);
        forgetIfDone(id);
    }
}

void ScpiServer::forgetIfDone(ClientId id)
{
    Client* client = find(id);
    // A client that has left stays until its running message and its queued turn are over.
    if (!client || !client->gone || client->conversation.busy() || client->inQueue)
        return;
    client->socket->deleteLater();
    forget(id);
}

void ScpiServer::queueTurn(ClientId id)
{
    Client* client = find(id);
    if (!client || client->inQueue)
        return;
    // Keeps each client to one place in the queue, however often it is called for.
    client->inQueue = true;
    turns.push_back(id);
    pump();
}

void ScpiServer::pump()
{
    // runUnit() can come back here through continueWith() and queueTurn(). The nested call returns
    // at once and the outer loop takes the new entry, so the stack does not grow with the queue.
    if (pumping)
        return;
    pumping = true;
    while (!turns.empty()) {
        const ClientId id = turns.front();
        turns.pop_front();
        if (id == sweepTurn) {
            sweepTurnPending = false;
            runSweepStep();
            continue;
        }
        Client* client = find(id);
        if (!client)
            continue;
        // Cleared before the checks below, so a client passed over can be queued again. One that
        // is gone skips the check on unread answers, as nothing more is written to it.
        client->inQueue = false;
        // A client that leaves its answers unread waits for bytesWritten.
        if (!client->conversation.ready() ||
            (!client->gone && client->socket->bytesToWrite() > qint64(unreadAnswers)))
            continue;
        runUnit(id);
    }
    pumping = false;
}

void ScpiServer::runUnit(ClientId id)
{
    Client& client = *find(id);
    // Compared with the state after the unit, this tells whether the unit began or ended a sweep.
    const bool wasSweeping = instrument.sweeping();
    const UnitNeed need = client.conversation.runUnit(instrument);
    if (need.check) // what the port's thread last found, asked again meanwhile
        client.conversation.checked(instrument, board.present());
    if (!wasSweeping && instrument.sweeping()) {
        sweepOwner = id;
        // Makes a dwell timer left from an earlier sweep stale.
        ++sweepGeneration;
        sweepTurnPending = true;
        turns.push_back(sweepTurn);
    }
    latchEveryone();
    if (wasSweeping && !instrument.sweeping())
        releaseSweepWaiters();
    // A client that starts to wait when no sweep runs is let go here, as no sweep's end would come
    // to wake it.
    if (client.conversation.waitingForSweep() && !instrument.sweeping())
        client.conversation.sweepEnded();
    // With a reopening or a frame the client goes on from the callback; otherwise it goes on now.
    if (need.reopen)
        reopenFor(id);
    else if (need.frame)
        sendFor(id, *need.frame);
    else
        continueWith(id);
}

// The client waits for its frame; the others go on meanwhile. Frames reach
// the port's thread in the order asked, and it sends them one at a time.
void ScpiServer::sendFor(ClientId id, const FrameRequest& frame)
{
    ++framesInFlight;
    board.send(frame, [this, id, frame](FrameOutcome outcome) {
        --framesInFlight;
        // The instrument must learn the outcome even if the client has been forgotten; nobody's
        // session then stands in.
        if (Client* client = find(id))
            client->conversation.frameDone(instrument, frame, outcome);
        else
            instrument.frameDone(nobody, frame, outcome);
        // Latched first, so the client's next unit meets registers that already show this frame's
        // outcome.
        latchEveryone();
        continueWith(id);
        pump();
    });
}

void ScpiServer::reopenFor(ClientId id)
{
    ++framesInFlight;
    board.reopen([this, id](bool open, const std::string& problem) {
        --framesInFlight;
        if (Client* client = find(id))
            client->conversation.reopened(instrument, open, problem);
        else
            instrument.reopened(nobody, open, problem);
        latchEveryone();
        continueWith(id);
        pump();
    });
}

void ScpiServer::continueWith(ClientId id)
{
    Client* client = find(id);
    if (!client)
        return;
    flush(*client);
    // Ready means another unit can run now. Busy but not ready means waiting for a frame or a
    // sweep, whose end calls here again. Neither means the message is over and the next may be
    // read.
    if (client->conversation.ready()) {
        queueTurn(id);
    } else if (!client->conversation.busy()) {
        client->heard = Clock::now(); // idle from the end of its message
        readInput(id);
    }
}

void ScpiServer::runSweepStep()
{
    // The sweep may have ended while its turn stood in the queue.
    if (!instrument.sweeping())
        return;
    ++framesInFlight;
    const FrameRequest frame = instrument.sweepStep();
    const int generation = sweepGeneration;
    board.send(frame, [this, frame, generation](FrameOutcome outcome) {
        --framesInFlight;
        instrument.frameDone(sessionOf(sweepOwner), frame, outcome);
        latchEveryone();
        if (!instrument.sweeping()) {
            releaseSweepWaiters();
        } else {
            // The dwell counts from the end of the frame.
            QTimer::singleShot(instrument.dwell(), Qt::PreciseTimer, this, [this, generation] {
                // If sweep 1 is stopped and sweep 2 begins within the dwell, the old timer holds 1
                // against 2 and does nothing. A step already queued is not queued twice.
                if (generation != sweepGeneration || !instrument.sweeping() || sweepTurnPending)
                    return;
                sweepTurnPending = true;
                turns.push_back(sweepTurn);
                pump();
            });
        }
        pump();
    });
}

void ScpiServer::releaseSweepWaiters()
{
    // The ids are gathered first, since continueWith() may forget a client and so change the map
    // during the walk.
    std::vector<ClientId> waiting;
    for (const auto& [id, client] : clients)
        if (client->conversation.waitingForSweep())
            waiting.push_back(id);
    for (const ClientId id : waiting) {
        if (Client* client = find(id)) {
            client->conversation.sweepEnded();
            continueWith(id);
        }
    }
}

void ScpiServer::flush(Client& client)
{
    // Taken even from a client that is gone, whose answers are then dropped.
    const std::string bytes = client.conversation.takeOutput();
    if (!client.gone && !bytes.empty())
        client.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void ScpiServer::latchEveryone()
{
    // Read once, so all sessions latch the same state, nobody's among them.
    const int questionable = instrument.questionableCondition();
    const int operation = instrument.operationCondition();
    for (auto& [id, client] : clients)
        client->conversation.session.latch(questionable, operation);
    nobody.latch(questionable, operation);
}

Client* ScpiServer::find(ClientId id)
{
    const auto found = clients.find(id);
    return found == clients.end() ? nullptr : found->second.get();
}

Session& ScpiServer::sessionOf(ClientId id)
{
    Client* client = find(id);
    return client ? client->conversation.session : nobody;
}

} // namespace vortak::scpi
