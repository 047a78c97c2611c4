#pragma once

#include <optional>
#include <string>

#include "scpi/line_splitter.h"
#include "scpi/message_parser.h"
#include "scpi/session.h"

class QTcpSocket;

namespace vortak::scpi {

// Bounds that keep a client's memory small whatever it sends: a message
// past longestMessage is dropped with -223, and a client whose answers wait
// unread past unreadAnswers is not read from until it reads them.
inline constexpr std::size_t longestMessage = 64 * 1024;
inline constexpr std::size_t unreadAnswers = 64 * 1024;
inline constexpr qint64 socketBuffer = 16 * 1024;

// One connection: its own parser state, error queue and status registers.
struct Client {
    explicit Client(QTcpSocket* socket) : socket(socket) {}

    QTcpSocket* socket;
    Session session;
    LineSplitter splitter{longestMessage};
    std::optional<MessageParser> message;  // the message being carried out
    bool answered = false;                 // the message has written an answer
    std::optional<std::string> heldAnswer; // *OPC?'s "1", once the sweep ends
    bool waitingForSweep = false;
    bool inQueue = false; // has a turn queued
    bool gone = false;    // disconnected: its finished messages still run, unheard
};

} // namespace vortak::scpi
