/*
 * Turns single bytes with their arrival times into four-byte frames, and a frame into the chip
 * settings and the text line that describe it. The reader keeps an unfinished frame and the stray
 * bytes between calls, and hands the strays over with the next complete frame. It has no timer of
 * its own: time passes for it only when a byte arrives.
 */
#include "tools/simulator/frame_decoder.h"

#include <cstdio>

namespace vortak::sim {

namespace {

constexpr double referenceKHz = 20000;
constexpr int outputDivideOfCode[8] = {10, 2, 8, 4, 5, 7, 3, 6};
constexpr auto unfinishedFrameLimit = std::chrono::milliseconds(500);

bool startsFrame(std::uint8_t byte) { return byte == 'A' || byte == 'B'; }

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

ChipSettings readWord(std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3)
{
    // The mask keeps the code within the eight entries of the table. Bytes 56, 6, 3 give code 0
    // (divide by 10), VDW 6 × 2 + 0 = 12 and RDW 3, so CLK2 is 20000 × 2 × 20 / (5 × 10) / 2 =
    // 8000 kHz.
    const int code = byte1 & 0b111;
    const int VDW = (byte2 << 1) | (byte3 >> 7);
    const int RDW = byte3 & 0x7F;
    const int divide = outputDivideOfCode[code];
    const double clk2 = referenceKHz * 2 * (VDW + 8) / ((RDW + 2) * divide) / 2;
    return {code, divide, VDW, RDW, clk2};
}

std::optional<Frame> FrameReader::take(std::uint8_t byte, Clock::time_point arrival)
{
    // A late byte first ends the old frame, whose bytes become strays, and is then judged afresh
    // below. A gap of exactly 500 ms still continues the frame.
    if (reading == Reading::TimeOut && !pending.empty() &&
        arrival - arrivals.back() > unfinishedFrameLimit) {
        ++droppedFrames;
        stray.insert(stray.end(), pending.begin(), pending.end());
        pending.clear();
        arrivals.clear();
    }
    // Only the first byte is checked; an 'A' or 'B' inside a frame is data.
    if (pending.empty() && !startsFrame(byte)) {
        stray.push_back(byte);
        return std::nullopt;
    }
    pending.push_back(byte);
    arrivals.push_back(arrival);
    if (pending.size() < 4)
        return std::nullopt;
    Frame frame{{pending[0], pending[1], pending[2], pending[3]},
                {},
                millisecondsBetween(started, arrivals[0]),
                std::move(stray)};
    for (std::size_t i = 0; i < 3; ++i)
        frame.gapsMs[i] = millisecondsBetween(arrivals[i], arrivals[i + 1]);
    pending.clear();
    arrivals.clear();
    stray.clear();
    return frame;
}

std::string describe(const Frame& frame)
{
    const auto& b = frame.bytes;
    const ChipSettings chip = readWord(b[1], b[2], b[3]);
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s %d %d %d %d: code %d (divide by %d), VDW %d, RDW %d, CLK2 %.3f kHz; "
                  "first byte at %.2f ms; gaps %.2f %.2f %.2f ms",
                  b[0] == 'A' ? "apply" : "store", b[0], b[1], b[2], b[3], chip.dividerCode,
                  chip.outputDivide, chip.VDW, chip.RDW, chip.clk2KHz, frame.firstByteMs,
                  frame.gapsMs[0], frame.gapsMs[1], frame.gapsMs[2]);
    return line;
}

} // namespace vortak::sim
