#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "scpi/instrument.h"
#include "scpi/line_splitter.h"
#include "scpi/message_parser.h"
#include "scpi/session.h"

// One client's exchange with the instrument: the bytes it sends cut into
// messages, each message carried out a unit at a time, and the bytes it is
// answered with. Everything about a message happens here: the header path
// starts at the root with each message, a command error drops the rest of
// its message, a message's answers share one line joined by ";", and a
// message that asks something always gets its line. The server only feeds
// bytes in, gives turns, does what a unit asks of the board and writes out
// what comes back.
namespace vortak::scpi {

// What the unit just run asks of the server before the next one may run.
struct UnitNeed {
    std::optional<FrameRequest> frame; // send it, then frameDone
    bool reopen = false;               // open the port again if none is open, then reopened
    bool check = false;                // look whether the port is there, then checked
};

class Conversation {
public:
    explicit Conversation(std::size_t longestMessage)
        : splitter(longestMessage), longest(longestMessage)
    {
    }

    // Takes bytes up to and including the end of the next message, and none
    // while a message is being carried out; returns how many it took.
    std::size_t feed(std::string_view bytes);

    // A line was an HTTP request (a web page's): nothing of it ran, and no
    // byte is taken any more; the server ends the connection.
    bool heardWebRequest() const { return webRequest; }
    // A message is being carried out: no bytes are taken meanwhile.
    bool busy() const { return message.has_value(); }
    // Its next unit may run.
    bool ready() const { return busy() && !awaitingBoard && !awaitingSweep; }
    // The unit waits until no sweep runs (*OPC?, *WAI).
    bool waitingForSweep() const { return awaitingSweep; }

    // Runs the next unit; only when ready.
    UnitNeed runUnit(Instrument& instrument);
    // How what the unit asked for went.
    void frameDone(Instrument& instrument, const FrameRequest& frame, FrameOutcome outcome);
    void reopened(Instrument& instrument, bool open, const std::string& problem);
    void checked(Instrument& instrument, bool present);
    // No sweep runs any more.
    void sweepEnded();

    // The bytes to send the client, taken.
    std::string takeOutput() { return std::exchange(output, {}); }

    Session session;

private:
    void startMessage(std::string text);
    void answer(const std::string& text);
    void finishUnit();
    void endMessage();

    LineSplitter splitter;
    std::size_t longest = 0;
    std::optional<MessageParser> message;
    bool asks = false;     // the message holds a query
    bool answered = false; // the message has written an answer
    bool cut = false;      // a command error dropped the rest of the message
    std::optional<Error> cutBy;
    std::optional<std::string> heldAnswer; // *OPC?'s "1", once the sweep ends
    bool awaitingBoard = false;
    bool awaitingSweep = false;
    bool webRequest = false;
    std::string output;
};

} // namespace vortak::scpi
