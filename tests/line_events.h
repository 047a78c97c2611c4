#pragma once

#include <chrono>
#include <termios.h>
#include <thread>

#include "tests/forwarding_library.h"
#include "tests/simulated_board.h"

namespace vortak {

// Passes everything on; before one byte, stops the line's output towards the
// board (as a far end sending XOFF does), or stops the program for longer
// than the board's frame time-out in the pause after the byte before it,
// where a stopped program most likely stands.
class LineEvents final : public ForwardingLibrary {
public:
    enum Event { StallLine, StopProgram };

    LineEvents(SerialLibrary& inner, SimulatedBoard& board, Event event, int beforeByte)
        : ForwardingLibrary(inner), board(board), event(event), beforeByte(beforeByte)
    {
    }
    ~LineEvents() override
    {
        if (stalled)
            tcflow(board.lineEnd(), TCOON); // a destructor throws nothing
    }

    void endStall()
    {
        board.stallOutput(false);
        stalled = false;
    }
    int bytesSent() const { return bytes; }

    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        if (++bytes == beforeByte && event == StallLine) {
            board.stallOutput(true);
            stalled = true;
        }
        return inner.SENDBYTE(byte);
    }

    void DELAY(double milliseconds) override
    {
        if (event == StopProgram && bytes == beforeByte - 1 && !stopped) {
            stopped = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(700)); // past the board's 500 ms
        }
        inner.DELAY(milliseconds);
    }

private:
    SimulatedBoard& board;
    Event event;
    int beforeByte;
    int bytes = 0;
    bool stalled = false;
    bool stopped = false;
};

} // namespace vortak
