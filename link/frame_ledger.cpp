#include "link/frame_ledger.h"

#include <algorithm>

#include "link/frame_doubt.h"

namespace vortak {

namespace {

constexpr double pauseAfterEachApplyByteMs = 2;

double pauseAfterEachByteOf(const FrameLedger::Frame& frame)
{
    return frame[0] == 'A' ? pauseAfterEachApplyByteMs : 0;
}

} // namespace

FrameDebt afterHandOff(const FrameDebt& before, std::uint8_t byte)
{
    const bool next = !before.settled && !before.handing && before.sent < 4 &&
                      before.frame[static_cast<std::size_t>(before.sent)] == byte;
    return next ? FrameDebt{before.frame, before.sent + 1, false} : before;
}

FrameDebt aboutToHand(const FrameDebt& before) { return {before.frame, before.sent, false, true}; }

FrameDebt aboutToHandWhole(const std::array<std::uint8_t, 4>& frame)
{
    return {frame, 0, false, true, true};
}

bool handsOnFrom(const FrameDebt& recorded, const HandOff& handOff)
{
    const bool aFrame = handOff.frame[0] == 'A' || handOff.frame[0] == 'B';
    const bool fits = handOff.length == 1 ? handOff.from >= 0 && handOff.from <= 3
                                          : handOff.length == 4 && handOff.from == 0;
    // A frame's intent is kept as no record at all.
    const bool begins = handOff.from == 0 && recorded.clear() && recorded.sent == 0;
    const bool next = !recorded.settled && recorded.frame == handOff.frame &&
                      recorded.sent == handOff.from && recorded.whole == (handOff.length == 4);
    return aFrame && fits && (begins || next);
}

FrameDebt withWriteInFlight(const FrameDebt& recorded, const WriteLeft& left)
{
    const HandOff& handOff = left.handOff;
    if (!handsOnFrom(recorded, handOff) || left.stage == WriteStage::InProgress)
        return recorded;
    const int taken =
        left.stage == WriteStage::Ended ? std::clamp(left.taken, 0, handOff.length) : 0;
    if (taken > 0)
        return {handOff.frame, handOff.from + taken, false};
    // Nothing of it went: no doubt is left.
    return recorded.handing ? FrameDebt{recorded.frame, recorded.sent, recorded.sent == 0}
                            : recorded;
}

bool FrameLedger::send(const Frame& frame)
{
    if (!payOwedBytes())
        return false;
    if (silenceEnds()) {
        port.DELAY(static_cast<double>(settleTime.count()));
        silenceKept();
    }
    const FrameDebt intent{frame, 0, false};
    port.recordFrame(intent);
    const bool whole = pauseAfterEachByteOf(frame) > 0 ? sendRest(intent) : sendWhole(intent);
    if (!whole)
        return false;
    port.recordFrame({frame, 4, true});
    return true;
}

bool FrameLedger::payOwedBytes()
{
    const FrameDebt debt = port.frameDebt();
    if (!debt.owesBytes())
        return true;
    return debt.handing ? payDoubt(debt) : sendRest(debt);
}

// The board has the frame's bytes up to `sent`, and byte `sent` or not: the
// bytes that settle both cases go out, one attempt, while the record keeps
// the doubt; then the frame counts as whole and its silence is owed.
bool FrameLedger::payDoubt(const FrameDebt& debt)
{
    const double pauseMs = pauseAfterEachByteOf(debt.frame);
    for (const std::uint8_t byte : doubtPayment(debt).bytes) {
        const ByteOutcome outcome = port.SENDBYTE(byte);
        if (outcome == ByteOutcome::NoPort)
            return true;
        if (outcome != ByteOutcome::Sent)
            return false;
        if (pauseMs > 0)
            port.DELAY(pauseMs);
    }
    port.recordFrame({debt.frame, 4, false});
    return true;
}

std::optional<FrameLedger::Clock::time_point> FrameLedger::silenceEnds()
{
    const FrameDebt debt = port.frameDebt();
    if (debt.clear() || debt.owesBytes()) {
        silentUntil.reset();
        return std::nullopt;
    }
    if (!silentUntil)
        silentUntil = Clock::now() + settleTime;
    return silentUntil;
}

void FrameLedger::silenceKept()
{
    silentUntil.reset();
    FrameDebt debt = port.frameDebt();
    if (debt.owesBytes())
        return;
    debt.settled = true;
    port.recordFrame(debt);
}

// A frame without pauses goes to the driver in one write where the port can
// record it (the record then says what the driver took); else byte by byte.
// The driver sends what it took back to back, so no pause of the program's
// can make the frame late.
bool FrameLedger::sendWhole(const FrameDebt& intent)
{
    const std::optional<ByteOutcome> outcome = port.SENDFRAME(intent.frame);
    if (!outcome)
        return sendRest(intent);
    return *outcome == ByteOutcome::Sent || *outcome == ByteOutcome::NoPort;
}

// Sends the frame's bytes from debt.sent on, recording the progress after
// each. Stops at a byte that did not go out, and after a byte that went out
// too long after the one before it, or, for the first byte sent here, too
// long after it was handed to the driver (the program stopped while the line
// transmitted it); true when the frame is whole.
bool FrameLedger::sendRest(FrameDebt debt)
{
    const double pauseMs = pauseAfterEachByteOf(debt.frame);
    std::optional<Clock::time_point> previous; // when the byte before went out
    while (debt.sent < 4) {
        const auto handedOver = Clock::now();
        const ByteOutcome outcome = port.SENDBYTE(debt.frame[debt.sent]);
        if (outcome == ByteOutcome::NoPort)
            return true;
        if (outcome == ByteOutcome::Queued) { // it goes out later: the rest is owed after it
            ++debt.sent;
            port.recordFrame(debt);
        }
        if (outcome != ByteOutcome::Sent)
            return false;
        const auto now = Clock::now();
        const bool late = now - previous.value_or(handedOver) > longestGapInFrame;
        ++debt.sent;
        port.recordFrame(debt);
        if (late)
            return false;
        previous = now;
        if (pauseMs > 0)
            port.DELAY(pauseMs);
    }
    return true;
}

} // namespace vortak
