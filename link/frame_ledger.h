#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "link/serial_library.h"

// The frame on the wire, and its one owner. The board's firmware is unknown:
// it may read the three bytes after a command whatever they are, or drop an
// unfinished frame after a time-out. The ledger promises that the board acts
// on no word nobody sent:
// - a byte counts as sent the moment the driver takes it, and the record
//   says so before the byte is transmitted, so a program killed at any point
//   leaves the right debt behind;
// - a frame once begun is finished: the bytes of a frame cut short (a byte
//   the line did not take in time, or a byte that went out too late after the
//   one before it, or after its own hand-off) are owed, and go out before
//   anything else;
// - then the line stays silent for settleTime, timed from the first time the
//   silence is asked about, so that whatever the late bytes began is dropped;
//   a record that could not be believed owes the same silence;
// - only then does the next frame go out, whole.
// The record lives in the port's FrameStore (SerialLibrary::frameDebt and
// recordFrame), which outlives the program where the platform allows. A port
// lost is not a cut: its debt goes with it. A ledger serves one port: another
// port opened starts from what its own store says.
namespace vortak {

// Longer than the frame time-out of any board this talks to (the
// simulator's is 500 ms).
constexpr std::chrono::milliseconds settleTime{600};

// A running program takes at most a byte's time-out (300 ms) between two
// bytes, or from a byte's hand-off to its transmission; beyond this the
// program was stopped or the machine suspended, and a board may have dropped
// the frame's beginning. The simulator drops a frame after 500 ms.
constexpr std::chrono::milliseconds longestGapInFrame{400};

// Where a port's record of its last frame is kept: a file beside the port
// (Linux), memory (Windows, and tests that replace it).
class FrameStore {
public:
    virtual ~FrameStore() = default;
    virtual FrameDebt debt() const = 0;
    // Replaces the record; a clear record leaves nothing behind.
    virtual void record(const FrameDebt& debt) = 0;
};

// What the driver's taking one byte makes of the record before it: the
// frame's next byte counts as sent from then on; any other byte (one sent
// outside the ledger) leaves the record as it is.
FrameDebt afterHandOff(const FrameDebt& before, std::uint8_t byte);

// One write handed to the driver: `length` bytes of `frame` from byte
// `from` on (one byte of an apply frame, or a store frame whole).
struct HandOff {
    std::array<std::uint8_t, 4> frame{};
    int from = 0;
    int length = 1;

    friend bool operator==(const HandOff&, const HandOff&) = default;
};

// How far a hand-off had come when its program ended, as the system left
// it where it outlives the program (Windows: the board's hand-off file).
enum class WriteStage {
    NotIssued,  // the write was never handed to the system: nothing of it went
    InProgress, // the system had it and had not yet said how it ended
    Ended,      // it ended, the driver having taken `taken` of its bytes
};

struct WriteLeft {
    HandOff handOff;
    WriteStage stage = WriteStage::NotIssued;
    int taken = 0;
};

// True when the hand-off is the one that moves the record on from
// `recorded`: the frame's next byte, or the whole frame from its start,
// said before it ("handing") or not yet.
bool handsOnFrom(const FrameDebt& recorded, const HandOff& handOff);

// A program killed between the driver's taking a byte and its record saying
// so leaves the record behind, and a board of plain firmware would take the
// byte sent again as the next of its word. Where the system writes the end
// of each write into memory that outlives the program (Windows), the write
// left settles it, when it is the record's next hand-off: one never issued
// took nothing, one ended took what it says; one the system still had when
// the program ended may or may not have reached the driver, and the record
// keeps its doubt ("handing" is written before the write is issued).
FrameDebt withWriteInFlight(const FrameDebt& recorded, const WriteLeft& left);

// The record written before a byte of the frame goes to the driver: the
// board may have that byte or not until the record says it went.
FrameDebt aboutToHand(const FrameDebt& before);

// The record written before a whole frame goes to the driver in one write:
// the board may have all of it or none until the record says it went.
FrameDebt aboutToHandWhole(const std::array<std::uint8_t, 4>& frame);

class FrameLedger {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::array<std::uint8_t, 4>;

    explicit FrameLedger(SerialLibrary& port) : port(port) {}

    // Pays what is owed, keeps the silence (DELAY, holding the caller), then
    // sends the frame: an apply frame ("A") with a 2 ms pause after each
    // byte, a store frame back to back, in one hand-off where the port can
    // record one (SENDFRAME). True when the frame
    // went out whole; false when the debt could not be paid (one attempt: the
    // first owed byte the line does not take ends it) or the frame was cut,
    // its debt recorded. With no port open the bytes go nowhere and the frame
    // counts as whole.
    bool send(const Frame& frame);

    // The parts of send, for a caller that keeps the silence without being
    // held (the window's outbox):
    // Sends the owed bytes of a cut frame, one attempt; true when none is
    // owed any more (a silence may still be).
    bool payOwedBytes();
    // When the owed silence ends; nothing when none is owed. The clock starts
    // at the first ask after the owed bytes went out.
    std::optional<Clock::time_point> silenceEnds();
    // The line was kept silent until then: nothing more is owed.
    void silenceKept();
    // Another port: the silence timed for this one is no part of it.
    void forget() { silentUntil.reset(); }
    bool timingSilence() const { return silentUntil.has_value(); }

private:
    bool sendRest(FrameDebt debt);
    bool sendWhole(const FrameDebt& intent);
    bool payDoubt(const FrameDebt& debt);

    SerialLibrary& port;
    std::optional<Clock::time_point> silentUntil;
};

} // namespace vortak
