#include "link/device_claim.h"

namespace vortak {

namespace {

// Windows opens a COM port for one program only, under whatever name; the
// record lives as long as the program.
class ClaimInMemory final : public DeviceClaim {
public:
    FrameDebt debt() const override { return kept; }
    void record(const FrameDebt& debt) override { kept = debt; }

private:
    FrameDebt kept;
};

} // namespace

Claimed claimDevice(const std::string&)
{
    return {std::make_unique<ClaimInMemory>(), {}, {}, PortFault::None, {}};
}

std::string frameRecordPath(const std::string&) { return {}; }

} // namespace vortak
