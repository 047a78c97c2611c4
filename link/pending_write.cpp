/*
 * Makes one byte's write from start to finish and reduces its outcome to a single SendResult.
 */
#include "link/pending_write.h"

namespace vortak::native {

SendResult sendByteThrough(PendingWriteCalls& calls, std::uint8_t byte,
                           std::chrono::milliseconds timeout)
{
    switch (calls.start(byte)) {
    case PendingWriteCalls::Start::Failed:
        return {SendResult::PortLost, calls.startFailure()};
    case PendingWriteCalls::Start::Pending:
        if (!calls.waitDone(timeout))
            calls.cancel();
        break;
    case PendingWriteCalls::Start::Done:
        break;
    }
    // Needed after a cancel too: a byte the driver took meanwhile has wrote set and counts as
    // Sent, not GivenUp.
    const PendingWriteCalls::Fate fate = calls.finish();
    if (fate.wrote)
        return {SendResult::Sent, {}};
    if (!fate.failure.empty())
        return {SendResult::PortLost, fate.failure};
    return {SendResult::GivenUp, {}};
}

} // namespace vortak::native
