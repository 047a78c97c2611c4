// One byte's write as it goes on Windows, through stand-ins for the system
// calls: a write that stays pending past the time-out must be cancelled, and
// only its end tells whether the byte went out after all.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "link/pending_write.h"

namespace vortak::native {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// A driver whose write starts as `start` says, completes within the time-out
// or not, and ends with `fate` (after a cancel too).
struct FakeDriver final : PendingWriteCalls {
    Start start_ = Start::Done;
    bool completesInTime = true;
    // The first part is a count of bytes taken: true converts to 1, the whole of a one-byte write,
    // and the frame test puts 4, 2 or 0 there. The second is the error text, empty when the write
    // ended without an error.
    Fate fate{true, {}};
    // Kept in the order made and compared as a whole, so a missing, extra or misplaced call fails
    // the row.
    Calls calls;

    // Notes the bytes in decimal, so a single 'A' reads "write 65" and a frame handed over in one
    // call gives one line with all its bytes.
    Start start(std::span<const std::uint8_t> bytes) override
    {
        std::string write = "write";
        for (const std::uint8_t byte : bytes)
            write += " " + std::to_string(byte);
        calls.push_back(write);
        return start_;
    }
    // Returns at once without sleeping; the time-out is only noted, so 300ms reads "wait 300".
    bool waitDone(std::chrono::milliseconds timeout) override
    {
        calls.push_back("wait " + std::to_string(timeout.count()));
        return completesInTime;
    }
    void cancel() override { calls.push_back("cancel"); }
    // Gives the same fate whether or not cancel() came before, which lets a row have the byte go
    // out despite the cancel.
    Fate finish() override
    {
        calls.push_back("finish");
        return fate;
    }
    // Not noted in calls, so the refused write's list holds "write 65" alone although its reason
    // comes from here.
    std::string startFailure() override { return "The device does not recognize the command."; }
};

struct Case {
    const char* shows;
    PendingWriteCalls::Start start;
    bool completesInTime;
    PendingWriteCalls::Fate fate;
    decltype(SendResult::outcome) outcome;
    std::string reason;
    Calls calls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failing row is then shown by its sentence.
void PrintTo(const Case& c, std::ostream* out) { *out << c.shows; }

class PendingWrite : public testing::TestWithParam<Case> {};

TEST_P(PendingWrite, EndsAsItsFateSays)
{
    const Case& c = GetParam();
    FakeDriver driver;
    driver.start_ = c.start;
    driver.completesInTime = c.completesInTime;
    driver.fate = c.fate;
    // The byte 65 and the 300ms reappear as "write 65" and "wait 300" in the rows' calls; change
    // them together.
    const SendResult sent = sendByteThrough(driver, 65, 300ms);
    EXPECT_EQ(sent.outcome, c.outcome);
    EXPECT_EQ(sent.reason, c.reason);
    EXPECT_EQ(driver.calls, c.calls);
}

using Start = PendingWriteCalls::Start;
constexpr auto Sent = SendResult::Sent;
constexpr auto GivenUp = SendResult::GivenUp;
constexpr auto PortLost = SendResult::PortLost;

// Only a pending write is waited for, and only a wait that runs out is followed by a cancel. Every
// write that started is then finished, and its fate decides: a byte taken is Sent, none with an
// error text is PortLost, none without one is GivenUp. A refused start skips finish and loses the
// port.
INSTANTIATE_TEST_SUITE_P(
    OnWindows, PendingWrite,
    testing::Values(Case{"a write done at once is sent",
                         Start::Done,
                         true,
                         {true, {}},
                         Sent,
                         {},
                         {"write 65", "finish"}},
                    Case{"a pending write done in time is sent, uncancelled",
                         Start::Pending,
                         true,
                         {true, {}},
                         Sent,
                         {},
                         {"write 65", "wait 300", "finish"}},
                    Case{"a write still pending at the time-out is cancelled and given up",
                         Start::Pending,
                         false,
                         {false, {}},
                         GivenUp,
                         {},
                         {"write 65", "wait 300", "cancel", "finish"}},
                    Case{"a byte that went out while being cancelled counts as sent",
                         Start::Pending,
                         false,
                         {true, {}},
                         Sent,
                         {},
                         {"write 65", "wait 300", "cancel", "finish"}},
                    Case{"a write the driver refuses at once loses the port",
                         Start::Failed,
                         true,
                         {false, {}},
                         PortLost,
                         "The device does not recognize the command.",
                         {"write 65"}},
                    Case{"a write that ends in an error loses the port",
                         Start::Pending,
                         true,
                         {false, "The device is not connected."},
                         PortLost,
                         "The device is not connected.",
                         {"write 65", "wait 300", "finish"}},
                    Case{"a write done without taking the byte is given up",
                         Start::Done,
                         true,
                         {false, {}},
                         GivenUp,
                         {},
                         {"write 65", "finish"}}),
    [](const testing::TestParamInfo<Case>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique. "a write done at once is sent" becomes "a_write_done_at_once_is_sent"; two
        // sentences that differ only in punctuation would collide.
        std::string name;
        for (const char* c = info.param.shows; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A store frame in one write: sent only when the driver took all four
// bytes; of a write cut at the time-out, what it took is told.
TEST(PendingWriteOfAFrame, CountsWhatTheDriverTook)
{
    const std::uint8_t frame[] = {66, 56, 6, 3};
    for (const int took : {4, 2, 0}) {
        SCOPED_TRACE(took);
        FakeDriver driver;
        driver.start_ = Start::Pending;
        // Only the full count completes in time; 2 and 0 go through the time-out and the cancel.
        driver.completesInTime = took == 4;
        driver.fate = {took, {}};
        // Starts at a value no row expects, so a count that is never filled in cannot pass for the
        // 0 of the last round.
        int written = -1;
        // Two bytes of four are GivenUp, not Sent, though part of the frame is out; only the count
        // in written tells that apart from nothing sent.
        EXPECT_EQ(sendThrough(driver, frame, 300ms, written).outcome, took == 4 ? Sent : GivenUp);
        EXPECT_EQ(written, took);
        EXPECT_EQ(driver.calls.front(), "write 66 56 6 3");
    }
}

} // namespace
} // namespace vortak::native
