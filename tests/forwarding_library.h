#pragma once

#include "link/serial_library.h"

namespace vortak {

// Passes every call on to another serial library. Test stand-ins derive from
// it and override only the calls they watch or disturb, so that the frame
// record and the line's readiness still reach the real library.
class ForwardingLibrary : public SerialLibrary {
public:
    explicit ForwardingLibrary(SerialLibrary& inner) : inner(inner) {}

    std::int16_t OPENCOM(std::string_view description) override
    {
        return inner.OPENCOM(description);
    }
    void CLOSECOM() override { inner.CLOSECOM(); }
    void TIMEOUTS(std::int16_t ms) override { inner.TIMEOUTS(ms); }
    void TIMEINIT() override { inner.TIMEINIT(); }
    void DTR(std::int16_t on) override { inner.DTR(on); }
    void RTS(std::int16_t on) override { inner.RTS(on); }
    ByteOutcome SENDBYTE(std::int16_t byte) override { return inner.SENDBYTE(byte); }
    void DELAY(double ms) override { inner.DELAY(ms); }
    PortStatus checkPort() override { return inner.checkPort(); }
    FrameDebt frameDebt() override { return inner.frameDebt(); }
    void recordFrame(const FrameDebt& debt) override { inner.recordFrame(debt); }
    bool takesBytesNow() override { return inner.takesBytesNow(); }

protected:
    SerialLibrary& inner;
};

} // namespace vortak
