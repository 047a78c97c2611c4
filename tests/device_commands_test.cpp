#include <gtest/gtest.h>

#include <thread>

#include "link/device_commands.h"
#include "link/outbox.h"
#include "link/port_session.h"
#include "recording_library.h"

namespace vortak {
namespace {

using Calls = std::vector<std::string>;

struct FrameRow {
    const char* shows;
    bool store;
    int giveUpAtByte;
    Calls calls;
    bool whole;
};

const FrameRow frameRows[] = {
    {"apply goes out whole, a pause after each byte",
     false,
     0,
     {"SENDBYTE 65", "DELAY 2", "SENDBYTE 56", "DELAY 2", "SENDBYTE 6", "DELAY 2", "SENDBYTE 3",
      "DELAY 2"},
     true},
    {"apply stops at the byte given up, without its pause",
     false,
     2,
     {"SENDBYTE 65", "DELAY 2", "SENDBYTE 56"},
     false},
    {"apply whose last byte is given up",
     false,
     4,
     {"SENDBYTE 65", "DELAY 2", "SENDBYTE 56", "DELAY 2", "SENDBYTE 6", "DELAY 2", "SENDBYTE 3"},
     false},
    {"store goes out whole, back to back",
     true,
     0,
     {"SENDBYTE 66", "SENDBYTE 56", "SENDBYTE 6", "SENDBYTE 3"},
     true},
    {"store stops at its first byte given up", true, 1, {"SENDBYTE 66"}, false},
};

TEST(DeviceCommands, FramesGoOutWholeOrStopAtTheByteGivenUp)
{
    for (const FrameRow& row : frameRows) {
        SCOPED_TRACE(row.shows);
        RecordingLibrary library;
        library.giveUpAtByte = row.giveUpAtByte;
        const ProgrammingWord word{56, 6, 3};
        const bool whole = row.store ? sendStore(library, word) : sendApply(library, word);
        EXPECT_EQ(library.calls, row.calls);
        EXPECT_EQ(whole, row.whole);
    }
}

} // namespace
} // namespace vortak

namespace vortak {
namespace {

// A port whose record says a silence is owed; every byte goes out.
class OwedSilence final : public SerialLibrary {
public:
    std::int16_t OPENCOM(std::string_view) override { return 1; }
    void CLOSECOM() override {}
    void TIMEOUTS(std::int16_t) override {}
    void TIMEINIT() override {}
    void DTR(std::int16_t) override {}
    void RTS(std::int16_t) override {}
    ByteOutcome SENDBYTE(std::int16_t) override { return ByteOutcome::Sent; }
    void DELAY(double) override {}
    FrameDebt frameDebt() override { return debt; }
    void recordFrame(const FrameDebt& kept) override { debt = kept; }
    FrameDebt debt{{'A', 56, 65, 176}, 4, false};
};

// Once the line kept its silence, nothing is owed: the next frame goes out
// without another one.
TEST(OwedSilence, KeptSilenceLeavesNothingOwed)
{
    OwedSilence port;
    ASSERT_TRUE(mustSettle(port));
    lineSettled(port);
    EXPECT_FALSE(mustSettle(port));
}

// A line that says it takes bytes (as a Windows port always does) but gives
// up the first: the words asked for while it rests cost no attempt each,
// and once it moves again the latest alone goes out.
TEST(OutboxOnAStalledLine, WordsAskedForWhileItRestsCostNoAttemptAndTheLatestGoesOut)
{
    RecordingLibrary line;
    line.giveUpAtByte = 1;
    Outbox outbox(line);
    outbox.wantApply({56, 6, 3});
    const auto back = outbox.proceed();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(line.calls, Calls{"SENDBYTE 65"});
    outbox.wantApply({56, 79, 31});
    outbox.wantApply({56, 59, 23});
    EXPECT_EQ(outbox.proceed(), back);
    EXPECT_EQ(line.calls, Calls{"SENDBYTE 65"});
    std::this_thread::sleep_until(*back); // when the outbox said to come back
    EXPECT_FALSE(outbox.proceed().has_value());
    EXPECT_EQ(line.calls, (Calls{"SENDBYTE 65", "SENDBYTE 65", "DELAY 2", "SENDBYTE 56", "DELAY 2",
                                 "SENDBYTE 59", "DELAY 2", "SENDBYTE 23", "DELAY 2"}));
}

// The old port's silence ends sooner than the new port's is owed: a switch
// must not carry its deadline over, nor its wanted frames.
TEST(OutboxPortSwitch, ForgetsTheOldPortsWantedFramesAndSilence)
{
    OwedSilence port;
    Outbox outbox(port);
    outbox.wantApply({56, 6, 3});
    outbox.wantStore({56, 6, 3});
    ASSERT_TRUE(outbox.proceed().has_value());
    ASSERT_TRUE(outbox.settling());
    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the clock moves on
    outbox.forget();
    EXPECT_FALSE(outbox.boardBehind());
    EXPECT_FALSE(outbox.settling());
    port.debt = {{'B', 56, 65, 176}, 4, false}; // the new port is owed a silence of its own
    const auto switched = Outbox::Clock::now();
    const auto next = outbox.proceed();
    ASSERT_TRUE(next.has_value());
    EXPECT_GE(*next, switched + settleTime);
}

// A word still waiting on COM1's stalled line goes nowhere once the user
// clicks COM2: the board there gets nothing it was not asked for.
TEST(PortSessionSwitch, AWordWaitingOnTheOldPortNeverGoesToTheNewOne)
{
    RecordingLibrary line;
    line.openable = {"COM1:9600,N,8,1", "COM2:9600,N,8,2"};
    line.giveUpAtByte = 1; // COM1's line takes nothing
    PortSession session(line, line);
    session.open(PortOption::COM1, {});
    session.wantApply({56, 6, 3});
    ASSERT_TRUE(session.proceed().has_value()); // still wanted
    session.open(PortOption::COM2, {});
    line.calls.clear();
    EXPECT_FALSE(session.proceed().has_value());
    EXPECT_FALSE(session.report().boardBehind);
    EXPECT_EQ(line.calls, Calls{});
}

} // namespace
} // namespace vortak

namespace vortak {
namespace {

// The record moves on only for the byte the frame waits for next.
TEST(FrameLedgerHandOff, OnlyTheFramesNextByteCountsAsSent)
{
    struct Row {
        const char* shows;
        FrameDebt before;
        std::uint8_t byte;
        int sentAfter;
        bool settledAfter; // false: the silence after the frame is still owed
    };
    const FrameLedger::Frame frame{'A', 56, 65, 176};
    const Row rows[] = {
        {"the first byte of a frame begun", {frame, 0, false}, 'A', 1, false},
        {"the next byte of a frame cut short", {frame, 2, false}, 65, 3, false},
        {"the last byte", {frame, 3, false}, 176, 4, false},
        {"a byte the frame does not wait for", {frame, 2, false}, 56, 2, false},
        {"any byte after the frame is whole", {frame, 4, false}, 'A', 4, false},
        {"any byte once the line settled", {frame, 0, true}, 'A', 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const FrameDebt after = afterHandOff(row.before, row.byte);
        EXPECT_EQ(after.sent, row.sentAfter);
        EXPECT_EQ(after.settled, row.settledAfter);
        EXPECT_EQ(after.frame, frame);
    }
}

// A program killed at any point of a hand-off: the write it left, where
// the system wrote how far it came, settles the debt, unless the system
// still had it.
TEST(FrameLedgerHandOff, TheWriteLeftSettlesTheRecordOnlyWhereItMovesItOn)
{
    struct Row {
        const char* shows;
        FrameDebt recorded;
        WriteLeft left;
        FrameDebt debt;
    };
    const FrameLedger::Frame frame{'A', 56, 65, 176};
    const FrameLedger::Frame other{'A', 60, 88, 47};
    const FrameLedger::Frame store{'B', 56, 65, 176};
    const FrameDebt none{};
    constexpr auto ended = WriteStage::Ended;
    constexpr auto inProgress = WriteStage::InProgress;
    constexpr auto notIssued = WriteStage::NotIssued;
    const Row rows[] = {
        {"the command byte taken, the record still clear",
         none,
         {{frame, 0, 1}, ended, 1},
         {frame, 1, false}},
        {"the command byte, its write never issued", none, {{frame, 0, 1}, notIssued}, none},
        {"a middle byte taken", {frame, 2, false}, {{frame, 2, 1}, ended, 1}, {frame, 3, false}},
        {"the last byte taken", {frame, 3, false}, {{frame, 3, 1}, ended, 1}, {frame, 4, false}},
        {"the record already says so",
         {frame, 3, false},
         {{frame, 2, 1}, ended, 1},
         {frame, 3, false}},
        {"a write two bytes ahead of the record",
         {frame, 1, false},
         {{frame, 2, 1}, ended, 1},
         {frame, 1, false}},
        {"another frame's byte", {frame, 2, false}, {{other, 2, 1}, ended, 1}, {frame, 2, false}},
        {"a byte after the silence was kept",
         {frame, 4, true},
         {{frame, 3, 1}, ended, 1},
         {frame, 4, true}},
        {"a middle byte on a clear record", none, {{frame, 2, 1}, ended, 1}, none},
        {"no command in the slot", none, {{{56, 65, 176, 0}, 0, 1}, ended, 1}, none},
        // The record said the byte was being handed over.
        {"the command byte in doubt, taken",
         {frame, 0, false, true},
         {{frame, 0, 1}, ended, 1},
         {frame, 1, false}},
        {"the command byte in doubt, its write never issued",
         {frame, 0, false, true},
         {{frame, 0, 1}, notIssued},
         {frame, 0, true}},
        {"the command byte in doubt, the system still had its write",
         {frame, 0, false, true},
         {{frame, 0, 1}, inProgress},
         {frame, 0, false, true}},
        {"a middle byte in doubt, its write ended without it",
         {frame, 2, false, true},
         {{frame, 2, 1}, ended, 0},
         {frame, 2, false}},
        {"a middle byte in doubt, the system still had its write",
         {frame, 2, false, true},
         {{frame, 2, 1}, inProgress},
         {frame, 2, false, true}},
        {"a write still in the system before the record said handing: not yet issued",
         {frame, 2, false},
         {{frame, 2, 1}, inProgress},
         {frame, 2, false}},
        {"a byte in doubt, another frame's write",
         {frame, 2, false, true},
         {{other, 2, 1}, ended, 1},
         {frame, 2, false, true}},
        // A store frame in one write.
        {"a store frame whole, taken",
         aboutToHandWhole(store),
         {{store, 0, 4}, ended, 4},
         {store, 4, false}},
        {"a store frame whole, two of its bytes taken at the time-out",
         aboutToHandWhole(store),
         {{store, 0, 4}, ended, 2},
         {store, 2, false}},
        {"a store frame whole, never issued",
         aboutToHandWhole(store),
         {{store, 0, 4}, notIssued},
         {store, 0, true}},
        {"a store frame whole, the system still had it",
         aboutToHandWhole(store),
         {{store, 0, 4}, inProgress},
         aboutToHandWhole(store)},
        {"a byte's write is no whole frame's",
         aboutToHandWhole(store),
         {{store, 0, 1}, ended, 1},
         aboutToHandWhole(store)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(withWriteInFlight(row.recorded, row.left), row.debt);
    }
}

} // namespace
} // namespace vortak
