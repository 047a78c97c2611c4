/*
 * Shares one instrument and one board among many TCP clients. readInput passes a socket's bytes
 * through the splitter into the client's message and queues a turn; pump takes turns from the
 * front, runUnit carries out one unit, and continueWith queues the next or ends the message and
 * reads on. A unit or sweep step that sends a frame sets framing, which stops pump until the
 * board's callback clears it. Callbacks carry a client's id and look it up again, since the client
 * may be gone by then.
 */
#include "scpi/server/scpi_server.h"

#include <QTcpSocket>
#include <vector>

namespace vortak::scpi {

namespace {

constexpr qint64 peekSize = 4096;
constexpr int portWatchMs = 500;

} // namespace

ScpiServer::ScpiServer(Instrument& instrument, BoardPort& board, QObject* parent)
    : QObject(parent), instrument(instrument), board(board)
{
    connect(&server, &QTcpServer::newConnection, this, &ScpiServer::accept);
    // Between frames the port is looked at, so that a board unplugged while
    // idle shows in the status registers before the next command needs it.
    connect(&portWatch, &QTimer::timeout, this, [this] {
        if (framing)
            return;
        this->instrument.boardPresent(this->board.present());
        latchEveryone();
    });
    portWatch.start(portWatchMs);
}

// The sockets go with the listening server, after the clients: none may
// report its end to a server half gone.
ScpiServer::~ScpiServer()
{
    for (const auto& [id, client] : clients)
        client->socket->disconnect(this);
}

bool ScpiServer::listen(const QHostAddress& address, quint16 port, QString& problem)
{
    if (server.listen(address, port))
        return true;
    problem = server.errorString();
    return false;
}

void ScpiServer::accept()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        if (clients.size() >= mostClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // While a message runs, readInput leaves new bytes in the socket; this bound makes the
        // sender wait instead of letting them pile up here.
        socket->setReadBufferSize(socketBuffer);
        const ClientId id = nextId++;
        auto client = std::make_unique<Client>(socket);
        // latchEveryone reaches only clients already in the map, so a new session is given the
        // present conditions here.
        client->session.latch(instrument.questionableCondition(), instrument.operationCondition());
        clients.emplace(id, std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readInput(id); });
        // Gives a turn back to a client that pump passed over because its answers were unread.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, id] {
            if (Client* client = find(id); client && client->message)
                queueTurn(id);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { dropped(id); });
        // Bytes may have arrived before readyRead was connected, and no signal would come for
        // them.
        readInput(id);
    }
}

// Reads up to the end of the next message, and no further while it runs.
void ScpiServer::readInput(ClientId id)
{
    Client* client = find(id);
    if (!client || client->message)
        return;
    for (;;) {
        const QByteArray chunk = client->socket->peek(peekSize);
        if (chunk.isEmpty())
            break;
        // Peeks first and then reads only what the splitter took, so bytes after the "\n" wait in
        // the socket: of "A\nB\n" the first round removes "A\n".
        const std::size_t used =
            client->splitter.feed({chunk.constData(), static_cast<std::size_t>(chunk.size())});
        client->socket->read(static_cast<qint64>(used));
        const auto message = client->splitter.take();
        if (!message)
            continue;
        if (message->tooLong) {
            client->session.report(code::tooMuchData,
                                   "a message passed 65536 bytes; it was dropped");
            continue;
        }
        client->message.emplace(message->text);
        client->session.path.clear();
        // Blanks and ";" alone hold no unit. Such a message gets no turn, as next() would report a
        // syntax error for it.
        if (client->message->done()) {
            client->message.reset();
            continue;
        }
        queueTurn(id);
        return;
    }
    forgetIfDone(id);
}

void ScpiServer::dropped(ClientId id)
{
    if (Client* client = find(id)) {
        client->gone = true;
        // This may erase the client, so the pointer is not used afterwards; forgetIfDone looks the
        // id up again.
        readInput(id);
        forgetIfDone(id);
    }
}

void ScpiServer::forgetIfDone(ClientId id)
{
    Client* client = find(id);
    if (!client || !client->gone || client->message || client->inQueue)
        return;
    // deleteLater, because this can run inside the socket's own disconnected signal.
    client->socket->deleteLater();
    clients.erase(id);
}

void ScpiServer::queueTurn(ClientId id)
{
    Client* client = find(id);
    // At most one turn per client is queued, so one with many units goes to the back after each
    // and the others get in between.
    if (!client || client->inQueue)
        return;
    client->inQueue = true;
    turns.push_back(id);
    pump();
}

void ScpiServer::pump()
{
    // runUnit can come back here through continueWith and queueTurn. The inner call returns and
    // the outer loop takes the new turn, so a long message does not deepen the stack.
    if (pumping)
        return;
    pumping = true;
    while (!framing && !turns.empty()) {
        const ClientId id = turns.front();
        turns.pop_front();
        // Sweep steps wait in the same queue as the clients, under id 0, which nextId never hands
        // out because it starts at 1.
        if (id == sweepTurn) {
            sweepTurnPending = false;
            runSweepStep();
            continue;
        }
        Client* client = find(id);
        if (!client)
            continue;
        client->inQueue = false;
        // A client that leaves its answers unread waits for bytesWritten.
        if (!client->message || client->waitingForSweep ||
            (!client->gone && client->socket->bytesToWrite() > qint64(unreadAnswers)))
            continue;
        runUnit(id);
    }
    pumping = false;
}

void ScpiServer::runUnit(ClientId id)
{
    Client& client = *find(id);
    const ParsedUnit parsed = client.message->next();
    if (parsed.error != 0) {
        client.session.report(parsed.error, parsed.detail);
        endMessage(client);
        readInput(id);
        return;
    }
    // Taken before the unit runs; comparing it with the state afterwards shows whether this unit
    // started or stopped a sweep.
    const bool wasSweeping = instrument.sweeping();
    const Reply reply = instrument.execute(client.session, parsed.unit);
    if (reply.reopen) {
        std::string problem;
        const bool open = board.reopen(problem);
        instrument.reopened(client.session, open, problem);
    }
    if (!wasSweeping && instrument.sweeping()) {
        // The owner's session is given the outcome of the sweep's frames. The new generation makes
        // dwell timers left from an earlier sweep void.
        sweepOwner = id;
        ++sweepGeneration;
        sweepTurnPending = true;
        turns.push_back(sweepTurn);
    }
    latchEveryone();
    if (wasSweeping && !instrument.sweeping())
        releaseSweepWaiters();
    // Returning without continueWith keeps the message open; releaseSweepWaiters writes the held
    // answer and goes on with it. If the sweep is already over, the answer is written at once.
    if (reply.waitForSweep && instrument.sweeping()) {
        client.waitingForSweep = true;
        client.heldAnswer = reply.response;
        return;
    }
    if (reply.response)
        write(client, *reply.response);
    if (!reply.frame) {
        continueWith(id);
        return;
    }
    // Set before send, because the callback may run before send returns; set after it, framing
    // would stay true and no turn would run again.
    framing = true;
    const FrameRequest frame = *reply.frame;
    board.send(frame, [this, id, frame](FrameOutcome outcome) {
        instrument.frameDone(sessionOf(id), frame, outcome);
        framing = false;
        latchEveryone();
        continueWith(id);
        // Wakes turns that other clients queued during the frame, which continueWith does not do
        // when this client has nothing more to run.
        pump();
    });
}

void ScpiServer::continueWith(ClientId id)
{
    Client* client = find(id);
    if (!client || !client->message)
        return;
    if (!client->message->done()) {
        queueTurn(id);
        return;
    }
    // The message has to be cleared first, since readInput does nothing while one is set.
    endMessage(*client);
    readInput(id);
}

void ScpiServer::runSweepStep()
{
    // A turn queued before the sweep was stopped still comes up here and has nothing to send.
    if (!instrument.sweeping())
        return;
    framing = true;
    const FrameRequest frame = instrument.sweepStep();
    const int generation = sweepGeneration;
    board.send(frame, [this, frame, generation](FrameOutcome outcome) {
        instrument.frameDone(sessionOf(sweepOwner), frame, outcome);
        framing = false;
        latchEveryone();
        if (!instrument.sweeping()) {
            releaseSweepWaiters();
        } else {
            // The dwell counts from the end of the frame.
            QTimer::singleShot(instrument.dwell(), Qt::PreciseTimer, this, [this, generation] {
                // The timer cannot be called back, so it checks on firing: the sweep may have
                // ended, or another may have started since.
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
    // Ids are gathered first because continueWith can erase a client, which would upset a loop
    // over the map. Each is looked up again for the same reason.
    std::vector<ClientId> waiting;
    for (const auto& [id, client] : clients)
        if (client->waitingForSweep)
            waiting.push_back(id);
    for (const ClientId id : waiting) {
        Client* client = find(id);
        if (!client)
            continue;
        client->waitingForSweep = false;
        if (client->heldAnswer)
            write(*client, *client->heldAnswer);
        client->heldAnswer.reset();
        continueWith(id);
    }
}

void ScpiServer::write(Client& client, const std::string& answer)
{
    if (!client.gone) {
        // Answers of one message are joined by ";" and endMessage adds the line end, so two
        // queries answering 1 and 0 send "1;0\n".
        const std::string text = (client.answered ? ";" : "") + answer;
        client.socket->write(text.data(), static_cast<qint64>(text.size()));
    }
    client.answered = true;
}

void ScpiServer::endMessage(Client& client)
{
    // A message without an answer sends nothing, not even an empty line.
    if (client.answered && !client.gone)
        client.socket->write("\n");
    client.answered = false;
    client.message.reset();
}

void ScpiServer::latchEveryone()
{
    const int questionable = instrument.questionableCondition();
    const int operation = instrument.operationCondition();
    for (auto& [id, client] : clients)
        client->session.latch(questionable, operation);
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
    // Outcomes for a client that has left go to nobody, so the instrument is given a session
    // either way.
    return client ? client->session : nobody;
}

} // namespace vortak::scpi
