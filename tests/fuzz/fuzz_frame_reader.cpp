// The simulator's frame reader: every byte that arrives comes back exactly
// once, in a frame, as a stray byte, or still held back; every frame starts
// with a command byte.
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "tools/simulator/frame_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vortak::sim::Clock;
    vortak::sim::FrameReader reader;
    Clock::time_point arrival{};
    std::size_t taken = 0;
    std::size_t givenBack = 0;
    // Each pair of input bytes is one arriving byte and the gap before it,
    // in steps of 10 ms, so that unfinished frames time out too.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        arrival += std::chrono::milliseconds(10 * data[i + 1]);
        ++taken;
        const auto frame = reader.take(data[i], arrival);
        if (!frame)
            continue;
        if (frame->bytes[0] != 'A' && frame->bytes[0] != 'B')
            std::abort();
        givenBack += frame->bytes.size() + frame->strayBefore.size();
        if (vortak::sim::describe(*frame).empty())
            std::abort();
    }
    if (givenBack + reader.heldBack() != taken)
        std::abort();
    return 0;
}
