#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/forwarding_library.h"

namespace vortak {

// Passes everything on, but holds the port's thread in one call: once armed,
// the n-th opening or the n-th byte waits until the test releases it, or for the time
// given (an opening that takes 2 s). Held for good, a byte stands for a write
// whose cancel the driver never completes. Answering "can I write now" as
// the Windows build does, it always says yes.
class HeldLibrary final : public ForwardingLibrary {
public:
    enum Call { Opening, Byte };

    HeldLibrary(SerialLibrary& inner, Call call, int nth, std::chrono::milliseconds atMost)
        : ForwardingLibrary(inner), call(call), nth(nth), atMost(atMost)
    {
    }

    bool answerAsWindowsDoes = false;
    std::function<void()> atTheHeldCall; // runs on the port's thread as the call is held

    void arm() { armed = true; }
    bool inside() const { return holding; }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        releasedCall.notify_all();
    }

    std::int16_t OPENCOM(std::string_view description) override
    {
        if (call == Opening && armed && ++calls == nth)
            hold();
        return inner.OPENCOM(description);
    }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        if (call == Byte && armed && ++calls == nth)
            hold();
        return inner.SENDBYTE(byte);
    }
    bool takesBytesNow() override { return answerAsWindowsDoes || inner.takesBytesNow(); }

private:
    void hold()
    {
        if (atTheHeldCall)
            atTheHeldCall();
        std::unique_lock lock(mutex);
        holding = true;
        releasedCall.wait_for(lock, atMost, [this] { return released; });
        holding = false;
    }

    const Call call;
    const int nth;
    const std::chrono::milliseconds atMost;
    int calls = 0; // on the port's thread only
    std::atomic<bool> armed = false;
    std::atomic<bool> holding = false;
    std::mutex mutex;
    std::condition_variable releasedCall;
    bool released = false;
};

} // namespace vortak
