#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the board makes of the frames on its serial line: the command, and
// the programming word read the way the ICS307-2 reads it.
namespace vortak::sim {

struct ChipSettings {
    int dividerCode;
    int outputDivide;
    int VDW;
    int RDW;
    double clk2KHz; // 20000 kHz × 2 × (VDW + 8) ÷ ((RDW + 2) × output divide) ÷ 2
};

ChipSettings readWord(std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3);

using Clock = std::chrono::steady_clock;

struct Frame {
    std::array<std::uint8_t, 4> bytes;     // command byte, then Byte1 to Byte3
    std::array<double, 3> gapsMs;          // between the arrivals of consecutive bytes
    double firstByteMs = 0;                // when the command byte arrived, since the board started
    std::vector<std::uint8_t> strayBefore; // bytes that began no frame
};

// How a firmware reads its line.
enum class Reading {
    TimeOut, // a frame left unfinished for half a second is dropped
    Strict,  // after 'A' or 'B' the next three bytes, whatever they are and however late
};

// Gathers arriving bytes into frames. A frame starts with 'A' (apply) or
// 'B' (store).
class FrameReader {
public:
    explicit FrameReader(Reading reading = Reading::TimeOut, Clock::time_point started = {})
        : reading(reading), started(started)
    {
    }

    std::optional<Frame> take(std::uint8_t byte, Clock::time_point arrival);

    // Frames begun and dropped unfinished.
    int dropped() const { return droppedFrames; }
    // A frame is begun and not yet finished.
    bool pendingFrame() const { return !pending.empty(); }

    // Bytes taken but not yet given back in a frame: the unfinished frame,
    // and stray bytes waiting to be reported with the next frame.
    std::size_t heldBack() const { return pending.size() + stray.size(); }

private:
    Reading reading;
    Clock::time_point started; // what arrival times are counted from
    int droppedFrames = 0;
    std::vector<std::uint8_t> pending;
    std::vector<Clock::time_point> arrivals;
    std::vector<std::uint8_t> stray;
};

// One line, e.g. "apply 65 56 6 3: code 0 (divide by 10), VDW 12, RDW 3,
// CLK2 8000.000 kHz; first byte at 1520.31 ms; gaps 2.05 2.04 2.06 ms".
std::string describe(const Frame& frame);

} // namespace vortak::sim
