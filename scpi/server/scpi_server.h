#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>

#include "scpi/instrument.h"
#include "scpi/server/board_port.h"
#include "scpi/server/client.h"
#include "scpi/server/crowd.h"
#include "scpi/server/door.h"

// The instrument on a TCP socket. Clients take turns one unit at a time, in
// the order their messages came. A unit that sends a frame holds its own
// client until the frame is done, and no other: the port's thread sends the
// frames of all clients one at a time, in the order asked, so they never
// interleave, while the others' queries are answered meanwhile. Only finished
// messages run: a client gone mid-line leaves nothing of that line behind.
// Only those the door lets in are read from at all, and a line that is an
// HTTP request ends its connection with nothing of it run.
namespace vortak::scpi {

class ScpiServer : public QObject {
    Q_OBJECT
public:
    // `server` listens already; it outlives this.
    ScpiServer(Instrument& instrument, BoardPort& board, Door& door, QTcpServer& server,
               const Limits& limits, QObject* parent = nullptr);
    ~ScpiServer() override;

private:
    using ClientId = quint64;
    static constexpr ClientId sweepTurn = 0;

    void accept();
    void admit(QTcpSocket* socket, const std::string& peer);
    void turnAway(QTcpSocket* socket, const Refused& refused);
    void closeNow(ClientId id, const std::string& why);
    void watchIdleness();
    void watchCrowds();
    void forget(ClientId id);
    std::vector<Seat> seats() const;
    void readInput(ClientId id);
    void dropped(ClientId id);
    void queueTurn(ClientId id);
    void pump();
    void runUnit(ClientId id);
    void sendFor(ClientId id, const FrameRequest& frame);
    void reopenFor(ClientId id);
    void runSweepStep();
    void continueWith(ClientId id);
    void flush(Client& client);
    void latchEveryone();
    void releaseSweepWaiters();
    void forgetIfDone(ClientId id);
    Client* find(ClientId id);
    Session& sessionOf(ClientId id);

    Instrument& instrument;
    BoardPort& board;
    Door& door;
    QTcpServer& server;
    Limits limits;
    QTimer portWatch;
    QTimer idleWatch;
    QTimer trimLater;
    int refusalsRead = 0;  // refused connections given time to read why
    std::size_t crowd = 0; // the most clients since memory was last given back
    std::map<ClientId, std::unique_ptr<Client>> clients;
    std::deque<ClientId> turns;
    ClientId nextId = 1;
    ClientId sweepOwner = 0;
    int sweepGeneration = 0;
    bool sweepTurnPending = false;
    int framesInFlight = 0; // frames and reopenings asked of the port, not yet told
    bool pumping = false;
    Session nobody; // errors meant for a client that has gone
};

} // namespace vortak::scpi
