#pragma once

#include <optional>
#include <string>

#include "scpi/instrument.h"

// An instrument whose board keeps its crystal and memories in a table
// instead of the user's configuration, for the tests and the fuzzer.
namespace vortak::scpi {

// The user's configuration as a table: what a test keeps, and a problem it
// may give every reading and writing.
class TableStore : public BoardStore {
public:
    std::string board() const override { return "/dev/serial/by-id/usb-test-port0"; }
    MemoriesRead memories() override
    {
        return problem ? MemoriesRead{{}, problem} : MemoriesRead{kept, {}};
    }
    std::optional<StoreProblem> keepMemories(const Memories& memories) override
    {
        if (!problem)
            kept = memories;
        return problem;
    }
    CrystalRead crystal() override
    {
        return problem ? CrystalRead{{}, problem} : CrystalRead{crystalHz, {}};
    }
    std::optional<StoreProblem> keepCrystal(std::optional<long long> hertz) override
    {
        if (!problem)
            crystalHz = hertz;
        return problem;
    }

    Memories kept;
    std::optional<long long> crystalHz;
    std::optional<StoreProblem> problem;
};

// A board at /dev/ttyUSB0 with the window's 20000 kHz crystal, and its store.
struct FreshInstrument {
    TableStore store;
    Instrument instrument{
        "Vortak,vortak-scpi,/dev/ttyUSB0,0", "/dev/ttyUSB0", {20'000'000, 20'000'000}, store};
};

} // namespace vortak::scpi
