#pragma once

#include <chrono>
#include <optional>

#include "link/frame_ledger.h"
#include "link/serial_library.h"
#include "plan/programming_word.h"

namespace vortak {

// The frames the window wants the board to have: the latest apply, and a
// store asked for after it. They go out through the frame ledger (a cut
// frame finished first, then the silence), but without holding the window:
// the silence is waited out by the caller's timer, and a new word replaces
// the one waiting. A line that takes nothing costs no attempt at all; where
// the line cannot tell (Windows), one that did not take the last attempt
// rests before the next, so that the words asked for meanwhile cost none.
class Outbox {
public:
    using Clock = std::chrono::steady_clock;

    explicit Outbox(SerialLibrary& port) : port(port), ledger(port) {}

    void wantApply(const ProgrammingWord& word) { apply = word; }
    void wantStore(const ProgrammingWord& word) { store = word; }
    // Another port opens: nothing is sent there unasked, and the old port's
    // silence is no part of the new one's.
    void forget()
    {
        apply.reset();
        store.reset();
        restsUntil.reset();
        ledger.forget();
    }

    // Moves the frames on as far as the line lets them go now: the bytes
    // owed, the silence after them, the apply, the store. At most one attempt
    // at a stalled line. Returns when to come back, or nothing once every
    // wanted frame has gone out whole.
    std::optional<Clock::time_point> proceed();

    // A wanted frame has not gone out whole yet.
    bool boardBehind() const { return apply.has_value() || store.has_value(); }
    // The line is kept silent after the owed bytes of a frame cut short.
    bool settling() const { return ledger.timingSilence(); }

private:
    bool send(std::optional<ProgrammingWord>& wanted, std::uint8_t command);

    SerialLibrary& port;
    std::optional<ProgrammingWord> apply;
    std::optional<ProgrammingWord> store;
    std::optional<Clock::time_point> restsUntil; // no attempt before then
    FrameLedger ledger;
};

} // namespace vortak
