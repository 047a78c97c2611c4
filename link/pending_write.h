#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "link/native_port.h"

namespace vortak::native {

// The calls one write makes on Windows (a byte, or a store frame whole),
// where a write on a port opened for overlapped I/O may stay pending until
// the driver takes its bytes. Tests
// replace them to reach what no port under test shows: a write that never
// completes, one that completes while it is being cancelled, a failing driver.
class PendingWriteCalls {
public:
    virtual ~PendingWriteCalls() = default;

    enum class Start { Done, Pending, Failed };
    // Hands the bytes to the driver in one write (WriteFile).
    virtual Start start(std::span<const std::uint8_t> bytes) = 0;
    // True once the write has completed, false when the time-out passed first.
    virtual bool waitDone(std::chrono::milliseconds timeout) = 0;
    // Cancels this write alone (CancelIoEx); what the driver holds of earlier
    // writes stays. Its bytes may still have gone out meanwhile.
    virtual void cancel() = 0;

    struct Fate {
        int written = 0;     // of the write's bytes, those the driver took
        std::string failure; // what the system said when the write failed; empty when it did not
    };
    // Waits for the write to end, also a cancelled one, and tells its fate.
    virtual Fate finish() = 0;
    // What the system said when start failed.
    virtual std::string startFailure() = 0;
};

// sendByte through the given calls: a write still pending at the time-out is
// cancelled, and it counts as given up only once its end shows that the byte
// was not taken, so a given-up byte can never go out later.
SendResult sendByteThrough(PendingWriteCalls& calls, std::uint8_t byte,
                           std::chrono::milliseconds timeout);

// The same for the bytes of one write: sent when the driver took them all;
// `written` gets how many it took, also of a write given up.
SendResult sendThrough(PendingWriteCalls& calls, std::span<const std::uint8_t> bytes,
                       std::chrono::milliseconds timeout, int& written);

} // namespace vortak::native
