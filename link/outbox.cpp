#include "link/outbox.h"

namespace vortak {

namespace {

// How often a line that takes nothing is looked at again.
constexpr std::chrono::milliseconds lookAgainAfter{100};

} // namespace

std::optional<Outbox::Clock::time_point> Outbox::proceed()
{
    const auto now = Clock::now();
    if (restsUntil && now < *restsUntil)
        return restsUntil;
    const auto later = now + lookAgainAfter;
    if (port.frameDebt().owesBytes() && (!port.takesBytesNow() || !ledger.payOwedBytes()))
        return restsUntil = later;
    if (const auto silenceEnds = ledger.silenceEnds()) {
        if (now < *silenceEnds)
            return silenceEnds;
        ledger.silenceKept();
    }
    if (!send(apply, 'A') || !send(store, 'B'))
        return restsUntil = later;
    return std::nullopt;
}

// One attempt, and none while the line takes nothing; true once the frame
// went out whole, or none was wanted.
bool Outbox::send(std::optional<ProgrammingWord>& wanted, std::uint8_t command)
{
    if (!wanted)
        return true;
    if (!port.takesBytesNow() ||
        !ledger.send({command, wanted->Byte1, wanted->Byte2, wanted->Byte3}))
        return false;
    wanted.reset();
    return true;
}

} // namespace vortak
