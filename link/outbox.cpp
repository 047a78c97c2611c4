#include "link/outbox.h"

#include "link/device_commands.h"

namespace vortak {

namespace {

// How often a line that takes nothing is looked at again.
constexpr std::chrono::milliseconds lookAgainAfter{100};

} // namespace

std::optional<Outbox::Clock::time_point> Outbox::proceed()
{
    const auto now = Clock::now();
    const auto later = now + lookAgainAfter;
    if (port.frameDebt().owesBytes() && (!port.takesBytesNow() || !payDebt(port)))
        return later;
    if (mustSettle(port)) {
        if (!silentUntil)
            silentUntil = now + settleTime;
        if (now < *silentUntil)
            return silentUntil;
        lineSettled(port);
    }
    silentUntil.reset();
    if (!send(apply, sendApply) || !send(store, sendStore))
        return later;
    return std::nullopt;
}

// One attempt, and none while the line takes nothing; true once the frame
// went out whole, or none was wanted.
bool Outbox::send(std::optional<ProgrammingWord>& wanted,
                  bool (*sendFrame)(SerialLibrary&, const ProgrammingWord&))
{
    if (!wanted)
        return true;
    if (!port.takesBytesNow() || !sendFrame(port, *wanted))
        return false;
    wanted.reset();
    return true;
}

} // namespace vortak
