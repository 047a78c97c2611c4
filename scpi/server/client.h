#pragma once

#include <string>

#include "scpi/conversation.h"
#include "scpi/server/crowd.h"

class QTcpSocket;

namespace vortak::scpi {

// Bounds that keep a client's memory small whatever it sends: a message
// past longestMessage is dropped with -223, and a client whose answers wait
// unread past unreadAnswers is not read from until it reads them.
inline constexpr std::size_t longestMessage = 64 * 1024;
inline constexpr std::size_t unreadAnswers = 64 * 1024;
inline constexpr qint64 socketBuffer = 16 * 1024;

// One connection: its own messages, error queue and status registers.
struct Client {
    Client(QTcpSocket* socket, std::string peer) : socket(socket), peer(std::move(peer)) {}

    QTcpSocket* socket;
    std::string peer;                       // whom it counts against
    Clock::time_point heard = Clock::now(); // its last bytes, or its last answer
    Conversation conversation{longestMessage};
    bool inQueue = false; // has a turn queued
    bool gone = false;    // disconnected: its finished messages still run, unheard
};

} // namespace vortak::scpi
