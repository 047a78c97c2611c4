#pragma once

#include <functional>
#include <string>

#include "scpi/instrument.h"

// The board as the server drives it: one frame at a time, told back once it
// has gone out whole or failed. Kept this small so that the link can move to
// a thread of its own without the server changing.
namespace vortak::scpi {

class BoardPort {
public:
    virtual ~BoardPort() = default;

    // Sends the frame with the board link's rules (the owed bytes of a cut
    // frame and the silence after them first); `done` runs once, afterwards,
    // possibly before send returns. With no port open nothing is sent and the
    // outcome is Lost.
    virtual void send(const FrameRequest& frame, std::function<void(FrameOutcome)> done) = 0;
    // Opens the port again when none is open; false, with the reason, when
    // it does not open.
    virtual bool reopen(std::string& problem) = 0;
    // Whether the port is open and its device still there.
    virtual bool present() = 0;
};

} // namespace vortak::scpi
