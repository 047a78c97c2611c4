// Sending one byte through stand-ins for the system calls, to reach what a
// pseudo-terminal never shows: bytes still queued for the UART, the drain,
// and a line that never takes the byte.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "link/native_port_unix.h"

namespace vortak::native {
namespace {

using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

// A line whose driver reports `queuedFor` bytes in its queue for that many
// looks after the write, or forever when negative; `takesBytes` false is a
// line that never takes one.
class FakeLine final : public LineCalls {
public:
    FakeLine(int queuedFor, bool takesBytes) : queuedFor(queuedFor), takesBytes(takesBytes) {}

    int write(int, std::uint8_t byte) override
    {
        calls.push_back(takesBytes ? "write " + std::to_string(byte) : "write refused");
        return takesBytes ? 1 : 0;
    }
    bool waitWritable(int, std::chrono::milliseconds timeout) override
    {
        calls.push_back("wait");
        std::this_thread::sleep_for(timeout);
        return false;
    }
    int queuedBytes(int) override
    {
        if (queuedFor == 0)
            return 0;
        if (queuedFor > 0)
            --queuedFor;
        if (calls.empty() || calls.back() != "queued")
            calls.push_back("queued");
        return 1;
    }
    void drain(int) override { calls.push_back("drain"); }
    void pause() override { std::this_thread::sleep_for(1ms); }

    Calls calls;

private:
    int queuedFor;
    bool takesBytes;
};

TEST(SendingAByte, WaitsForTheQueueThenDrainsBeforeReturning)
{
    FakeLine line(5, true);
    const SendResult sent = sendByteOn(3, 65, 300ms, line);
    EXPECT_EQ(sent.outcome, SendResult::Sent);
    EXPECT_EQ(line.calls, (Calls{"write 65", "queued", "drain"}));
}

// The record of a frame moves on once the driver has the byte: from then on
// it goes out even if the program is killed.
TEST(SendingAByte, SaysTheByteIsTakenBeforeWaitingForItToGo)
{
    for (const bool takes : {true, false}) {
        FakeLine line(1, takes);
        sendByteOn(3, 65, 30ms, line, [&] { line.calls.push_back("taken"); });
        EXPECT_EQ(line.calls, takes ? (Calls{"write 65", "taken", "queued", "drain"})
                                    : (Calls{"write refused", "wait"}));
    }
}

// A flush would not reliably take the byte back: it stays queued, and its
// frame is finished after it.
TEST(SendingAByte, LeavesAByteStillQueuedAtTheTimeOutQueued)
{
    FakeLine line(-1, true);
    const auto start = std::chrono::steady_clock::now();
    const SendResult sent = sendByteOn(3, 65, 30ms, line);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sent.outcome, SendResult::Queued);
    EXPECT_EQ(line.calls, (Calls{"write 65", "queued"})); // no drain: it has no bound
    EXPECT_GE(took, 30ms);
    EXPECT_LT(took, 200ms);
}

// Nothing was written, so nothing may be flushed: on a pseudo-terminal a
// flush also throws away earlier bytes the far end has not read yet.
TEST(SendingAByte, GivesUpALineThatTakesNothingWithoutFlushing)
{
    FakeLine line(0, false);
    const SendResult sent = sendByteOn(3, 65, 30ms, line);
    EXPECT_EQ(sent.outcome, SendResult::GivenUp);
    EXPECT_EQ(line.calls, (Calls{"write refused", "wait"}));
}

} // namespace
} // namespace vortak::native
