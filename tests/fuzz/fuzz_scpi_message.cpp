// The instrument's language on any bytes a client may send: every message
// carried out a unit at a time as the server does, each frame going out
// whole, a sweep or a list run to its end (or cut short), the memories and
// the crystal kept in a table. Whatever comes in, the answers are printable
// ASCII lines, and nothing the sanitizers watch goes wrong.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scpi/conversation.h"
#include "tests/scpi/table_store.h"

namespace {

using namespace vortak::scpi;

constexpr int mostSteps = 64; // a sweep of millions of steps is cut short

void runUnits(Instrument& instrument, Conversation& client)
{
    while (client.ready()) {
        const UnitNeed need = client.runUnit(instrument);
        if (need.frame)
            client.frameDone(instrument, *need.frame, FrameOutcome::Whole);
        if (need.reopen)
            client.reopened(instrument, true, {});
        if (need.check)
            client.checked(instrument, true);
    }
}

void runSweep(Instrument& instrument, Conversation& client)
{
    for (int step = 0; instrument.sweeping() && step < mostSteps; ++step) {
        instrument.frameDone(client.session, instrument.sweepStep(), FrameOutcome::Whole);
        (void)instrument.dwell();
    }
    if (instrument.sweeping())
        instrument.frameDone(client.session, instrument.sweepStep(), FrameOutcome::Lost);
    client.sweepEnded();
}

bool printableLines(std::string_view output)
{
    for (const char c : output)
        if (c != '\n' && (c < 0x20 || c > 0x7e))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FreshInstrument fresh;
    Conversation client(64 * 1024); // the server's longest message
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    while (!bytes.empty() && !client.heardWebRequest()) {
        const std::size_t used = client.feed(bytes);
        bytes.remove_prefix(used);
        runUnits(fresh.instrument, client);
        if (client.waitingForSweep() || fresh.instrument.sweeping()) {
            runSweep(fresh.instrument, client);
            runUnits(fresh.instrument, client);
        }
        if (!printableLines(client.takeOutput()))
            std::abort();
        if (used == 0 && !client.busy())
            break;
    }
    return 0;
}
