/*
 * Carries one write from start to its end and judges it by the bytes the driver took, not by
 * whether the time-out passed.
 */
#include "link/pending_write.h"

#include <algorithm>

namespace vortak::native {

SendResult sendThrough(PendingWriteCalls& calls, std::span<const std::uint8_t> bytes,
                       std::chrono::milliseconds timeout, int& written)
{
    written = 0;
    switch (calls.start(bytes)) {
    case PendingWriteCalls::Start::Failed:
        return {SendResult::PortLost, calls.startFailure()};
    case PendingWriteCalls::Start::Pending:
        if (!calls.waitDone(timeout))
            calls.cancel();
        break;
    case PendingWriteCalls::Start::Done:
        break;
    }
    const PendingWriteCalls::Fate fate = calls.finish();
    // The count is held between 0 and the size handed in, so callers can rely on that range.
    written = std::min(std::max(fate.written, 0), static_cast<int>(bytes.size()));
    // Tested before the failure text: a write that completed while it was being cancelled still
    // counts as sent.
    if (written == static_cast<int>(bytes.size()))
        return {SendResult::Sent, {}};
    if (!fate.failure.empty())
        return {SendResult::PortLost, fate.failure};
    // With 2 of 4 bytes taken, `written` tells the caller 2.
    return {SendResult::GivenUp, {}};
}

SendResult sendByteThrough(PendingWriteCalls& calls, std::uint8_t byte,
                           std::chrono::milliseconds timeout)
{
    int written = 0;
    return sendThrough(calls, std::span<const std::uint8_t>(&byte, 1), timeout, written);
}

} // namespace vortak::native
