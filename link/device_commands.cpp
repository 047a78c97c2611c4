#include "link/device_commands.h"

#include <optional>

namespace vortak {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t applyCommand = 'A';
constexpr std::uint8_t storeCommand = 'B';
constexpr double pauseAfterEachApplyByteMs = 2;

std::array<std::uint8_t, 4> frame(std::uint8_t command, const ProgrammingWord& word)
{
    return {command, word.Byte1, word.Byte2, word.Byte3};
}

double pauseAfterEachByteOf(const std::array<std::uint8_t, 4>& bytes)
{
    return bytes[0] == applyCommand ? pauseAfterEachApplyByteMs : 0;
}

// Sends the frame's bytes from debt.sent on, recording the progress after
// each. Stops at a byte that did not go out, and after a byte that went out
// too long after the one before it, or, for the first byte sent here, too
// long after it was handed to the driver (the program stopped while the line
// transmitted it); true when the frame is whole.
bool sendRest(SerialLibrary& port, FrameDebt debt)
{
    const double pause = pauseAfterEachByteOf(debt.frame);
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
        if (pause > 0)
            port.DELAY(pause);
    }
    return true;
}

bool sendFrame(SerialLibrary& port, const std::array<std::uint8_t, 4>& bytes)
{
    if (!payDebt(port))
        return false;
    if (mustSettle(port)) {
        port.DELAY(static_cast<double>(settleTime.count()));
        lineSettled(port);
    }
    const FrameDebt intent{bytes, 0, false};
    port.recordFrame(intent);
    if (!sendRest(port, intent))
        return false;
    port.recordFrame({bytes, 4, true});
    return true;
}

} // namespace

bool payDebt(SerialLibrary& port)
{
    const FrameDebt debt = port.frameDebt();
    if (!debt.owesBytes())
        return true;
    return sendRest(port, debt);
}

bool mustSettle(SerialLibrary& port) { return !port.frameDebt().clear(); }

void lineSettled(SerialLibrary& port)
{
    FrameDebt debt = port.frameDebt();
    if (debt.owesBytes())
        return;
    debt.settled = true;
    port.recordFrame(debt);
}

bool sendApply(SerialLibrary& port, const ProgrammingWord& word)
{
    return sendFrame(port, frame(applyCommand, word));
}

bool sendStore(SerialLibrary& port, const ProgrammingWord& word)
{
    return sendFrame(port, frame(storeCommand, word));
}

} // namespace vortak
