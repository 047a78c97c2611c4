#pragma once

#include <chrono>
#include <vector>

#include "link/serial_library.h"

namespace vortak {

// Notes when each byte has been sent, to measure the pauses between them.
class TimedLibrary final : public SerialLibrary {
public:
    explicit TimedLibrary(SerialLibrary& inner) : inner(inner) {}
    std::int16_t OPENCOM(std::string_view description) override
    {
        return inner.OPENCOM(description);
    }
    void CLOSECOM() override { inner.CLOSECOM(); }
    void TIMEOUTS(std::int16_t ms) override { inner.TIMEOUTS(ms); }
    void TIMEINIT() override { inner.TIMEINIT(); }
    void DTR(std::int16_t on) override { inner.DTR(on); }
    void RTS(std::int16_t on) override { inner.RTS(on); }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        const ByteOutcome outcome = inner.SENDBYTE(byte);
        sentAt.push_back(std::chrono::steady_clock::now());
        return outcome;
    }
    void DELAY(double ms) override { inner.DELAY(ms); }
    PortStatus checkPort() override { return inner.checkPort(); }

    std::vector<std::chrono::steady_clock::time_point> sentAt;

private:
    SerialLibrary& inner;
};

} // namespace vortak
