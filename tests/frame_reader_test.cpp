// The board simulator as test equipment: the pause tests trust its gap
// figures and its frames, so it must read the line as the board does.
#include <gtest/gtest.h>

#include "plan/chip_output.h"
#include "tools/simulator/frame_decoder.h"

namespace vortak::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct Arrival {
    std::uint8_t byte;
    double atMs; // after the first byte
};

std::vector<Frame> framesOf(const std::vector<Arrival>& arrivals, FrameReader& reader)
{
    const Clock::time_point start{};
    std::vector<Frame> frames;
    for (const Arrival& arrival : arrivals) {
        const auto at = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double, std::milli>(arrival.atMs));
        if (auto frame = reader.take(arrival.byte, at))
            frames.push_back(*frame);
    }
    return frames;
}

TEST(FrameReader, TimesEachGapFromTheByteBefore)
{
    struct Row {
        const char* shows;
        std::vector<Arrival> arrivals;
        const char* firstByte; // as the line says when the frame's first byte arrived
    };
    const Row rows[] = {
        {"a frame alone", {{65, 0}, {56, 2}, {6, 5}, {3, 9}}, "; first byte at 0.00 ms;"},
        {"a frame after a dropped one",
         {{65, 0}, {57, 1}, {65, 600}, {56, 602}, {6, 605}, {3, 609}},
         "; first byte at 600.00 ms;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        FrameReader reader;
        const auto frames = framesOf(row.arrivals, reader);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_DOUBLE_EQ(frames[0].gapsMs[0], 2);
        EXPECT_DOUBLE_EQ(frames[0].gapsMs[1], 3);
        EXPECT_DOUBLE_EQ(frames[0].gapsMs[2], 4);
        EXPECT_TRUE(describe(frames[0]).ends_with("; gaps 2.00 3.00 4.00 ms"))
            << describe(frames[0]);
        EXPECT_NE(describe(frames[0]).find(row.firstByte), std::string::npos)
            << describe(frames[0]);
    }
}

// A frame left unfinished for more than half a second since its last byte is
// dropped: its bytes are reported as stray before the next frame.
TEST(FrameReader, DropsAFrameLeftUnfinishedForHalfASecond)
{
    struct Row {
        const char* shows;
        std::vector<Arrival> arrivals;
        std::vector<Bytes> frames;      // each frame's bytes
        std::vector<Bytes> strayBefore; // for each frame
        std::size_t heldBack;
    };
    const Row rows[] = {
        {"slow bytes make a frame while no gap passes half a second",
         {{65, 0}, {56, 400}, {6, 800}, {3, 1200}},
         {{65, 56, 6, 3}},
         {{}},
         0},
        {"a gap of exactly half a second still holds",
         {{66, 0}, {56, 500}, {6, 1000}, {3, 1500}},
         {{66, 56, 6, 3}},
         {{}},
         0},
        {"a longer gap drops the unfinished frame",
         {{65, 0}, {56, 2}, {65, 503}, {57, 505}, {20, 507}, {2, 509}},
         {{65, 57, 20, 2}},
         {{65, 56}},
         0},
        {"bytes before a frame's command are stray",
         {{7, 0}, {200, 1}, {66, 2}, {56, 3}, {6, 4}, {3, 5}},
         {{66, 56, 6, 3}},
         {{7, 200}},
         0},
        {"inside a frame a command byte is a word byte",
         {{65, 0}, {56, 2}, {66, 4}, {65, 6}},
         {{65, 56, 66, 65}},
         {{}},
         0},
        {"an unfinished frame is held back until it is dropped",
         {{65, 0}, {56, 2}, {6, 4}},
         {},
         {},
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        FrameReader reader;
        const auto frames = framesOf(row.arrivals, reader);
        ASSERT_EQ(frames.size(), row.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(Bytes(frames[i].bytes.begin(), frames[i].bytes.end()), row.frames[i]);
            EXPECT_EQ(frames[i].strayBefore, row.strayBefore[i]);
        }
        EXPECT_EQ(reader.heldBack(), row.heldBack);
    }
}

// The ICS307-2's output divider for each code of the word's three low bits
// of Byte1; the window's output line and the simulator read them alike.
TEST(OutputDivider, EveryCodeAsTheChipHasIt)
{
    const int divideOfCode[8] = {10, 2, 8, 4, 5, 7, 3, 6};
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(outputDivideFor(code), divideOfCode[code]);
        const ChipSettings chip = readWord(static_cast<std::uint8_t>(56 + code), 6, 3);
        EXPECT_EQ(chip.dividerCode, code);
        EXPECT_EQ(chip.outputDivide, divideOfCode[code]);
    }
}

} // namespace
} // namespace vortak::sim
