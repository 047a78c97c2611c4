#pragma once

#include <chrono>
#include <vector>

#include "tests/forwarding_library.h"

namespace vortak {

// Notes when each byte has been sent, to measure the pauses between them.
class TimedLibrary final : public ForwardingLibrary {
public:
    using ForwardingLibrary::ForwardingLibrary;
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        const ByteOutcome outcome = inner.SENDBYTE(byte);
        sentAt.push_back(std::chrono::steady_clock::now());
        return outcome;
    }

    std::vector<std::chrono::steady_clock::time_point> sentAt;
};

} // namespace vortak
