#pragma once

#include <functional>
#include <string>

#include "scpi/instrument.h"

// The board as the server drives it: frames asked for in turn, each told
// back once it has gone out whole or failed. None waits on the wire: the
// answers come later, from the event loop.
namespace vortak::scpi {

class BoardPort {
public:
    virtual ~BoardPort() = default;

    // Sends the frame after every frame sent before it, with the board
    // link's rules (the owed bytes of a cut frame and the silence after them
    // first); `done` runs once, later. With no port open nothing is sent and
    // the outcome is Lost.
    virtual void send(const FrameRequest& frame, std::function<void(FrameOutcome)> done) = 0;
    // Opens the port again when none is open; `done` runs once, later, with
    // whether it is open and, when not, the reason.
    virtual void reopen(std::function<void(bool open, const std::string& problem)> done) = 0;
    // Whether the port was open and its device still there when last seen.
    virtual bool present() = 0;
};

} // namespace vortak::scpi
