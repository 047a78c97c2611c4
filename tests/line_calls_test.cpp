// Sending one byte and switching the modem lines through stand-ins for the
// system calls, to reach what a pseudo-terminal never shows: bytes still
// queued for the UART, the drain, an interrupted write, a line that never
// takes the byte, and DTR and RTS.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

#include "link/device_commands.h"
#include "link/frame_ledger.h"
#include "link/native_port_unix.h"
#include "link/qt_serial_library.h"
#include "pseudo_terminal.h"
#include "ui/port_problems.h"

namespace vortak::native {
namespace {

using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

std::string modemLinesNamed(int lines)
{
    std::string named;
    if (lines & TIOCM_DTR)
        named += " DTR";
    if (lines & TIOCM_RTS)
        named += " RTS";
    if (lines & ~(TIOCM_DTR | TIOCM_RTS))
        named += " other";
    return named;
}

// A line whose driver reports `queuedFor` bytes in its queue for that many
// looks after the write, or forever when negative; `takesBytes` false is a
// line that never takes one. The first `interruptedWrites` writes are cut
// short by a signal before they take the byte.
class FakeLine final : public LineCalls {
public:
    FakeLine(int queuedFor, bool takesBytes) : queuedFor(queuedFor), takesBytes(takesBytes) {}

    int write(int, std::uint8_t byte) override
    {
        if (interruptedWrites > 0) {
            --interruptedWrites;
            calls.push_back("write interrupted");
            return writeOutcome(-1, EINTR);
        }
        calls.push_back(takesBytes ? "write " + std::to_string(byte) : "write refused");
        return takesBytes ? 1 : 0;
    }
    bool waitWritable(int, std::chrono::milliseconds timeout) override
    {
        calls.push_back("wait");
        if (!takesBytes)
            std::this_thread::sleep_for(timeout);
        return takesBytes;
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
    void modemControl(int, unsigned long request, int lines) override
    {
        const char* verb = request == TIOCMBIS ? "raise" : request == TIOCMBIC ? "lower" : "other";
        calls.push_back(verb + modemLinesNamed(lines));
    }
    void pause() override { std::this_thread::sleep_for(1ms); }

    Calls calls;
    int interruptedWrites = 0;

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

// A signal arriving during the write (a timer, a resized terminal) takes
// nothing and breaks nothing: the byte is written again.
TEST(SendingAByte, WritesAgainAfterAnInterruptedWrite)
{
    FakeLine line(0, true);
    line.interruptedWrites = 1;
    const SendResult sent = sendByteOn(3, 65, 300ms, line);
    EXPECT_EQ(sent.outcome, SendResult::Sent) << sent.reason;
    EXPECT_EQ(line.calls, (Calls{"write interrupted", "wait", "write 65", "drain"}));
}

TEST(SendingAByte, WriteOutcomeTellsTakenWaitingAndLost)
{
    struct Row {
        const char* shows;
        ssize_t written;
        int error;
        int outcome;
    };
    const Row rows[] = {
        {"byte taken", 1, 0, 1},
        {"line full", -1, EAGAIN, 0},
        {"line full, told the other way", -1, EWOULDBLOCK, 0},
        {"interrupted by a signal", -1, EINTR, 0},
        {"nothing written, no error", 0, 0, 0},
        {"adapter unplugged", -1, EIO, -EIO},
        {"far end hung up", -1, ENXIO, -ENXIO},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(writeOutcome(row.written, row.error), row.outcome);
    }
}

// The system's own calls, where they cannot work: a queue that cannot be
// looked at holds nothing to wait for, and a write that fails says why.
TEST(SystemLineCalls, SayNothingQueuedAndTheErrorWhereTheyCannotWork)
{
    LineCalls system;
    EXPECT_EQ(system.queuedBytes(-1), 0);
    EXPECT_EQ(system.write(-1, 65), -EBADF);
    EXPECT_EQ(&lineCalls(), &lineCalls());
}

void noteSignal(int) {}

// Waits for a full pipe with the system's own call, in a thread of its own
// that a signal interrupts after 20 ms; 30 ms later the far end drains the
// pipe if it is to come back. Empty when the wait has not ended within 2 s.
std::optional<bool> waitInterruptedBySignal(bool farEndComesBack, std::chrono::milliseconds timeout)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_NONBLOCK) != 0)
        return std::nullopt;
    static char filler[4096] = {};
    while (::write(pipeEnds[1], filler, sizeof filler) > 0) {
    }
    struct sigaction action {};
    action.sa_handler = noteSignal; // no SA_RESTART: the poll returns EINTR
    ::sigaction(SIGUSR1, &action, nullptr);
    auto waited = std::make_shared<std::promise<bool>>();
    std::future<bool> done = waited->get_future();
    std::thread waiting([=] { waited->set_value(LineCalls().waitWritable(pipeEnds[1], timeout)); });
    std::this_thread::sleep_for(20ms);
    ::pthread_kill(waiting.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(30ms);
    if (farEndComesBack)
        while (::read(pipeEnds[0], filler, sizeof filler) > 0) {
        }
    if (done.wait_for(2s) != std::future_status::ready) {
        waiting.detach(); // still waiting: it keeps the pipe, and the test fails
        return std::nullopt;
    }
    waiting.join();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return done.get();
}

// A signal (vortak-cli's Ctrl-C, held until the frame is whole) arriving
// while the line is waited for cuts the wait short; the wait goes on, to the
// line coming back or to the end of its time-out.
TEST(SystemLineCalls, WaitForTheLineOutlastsASignal)
{
    EXPECT_EQ(waitInterruptedBySignal(true, 2000ms), std::optional<bool>(true));
    EXPECT_EQ(waitInterruptedBySignal(false, 100ms), std::optional<bool>(false));
}

// Puts stand-ins in the place of the system's calls for one test.
class StandIns {
public:
    explicit StandIns(LineCalls& calls) { replaceLineCalls(&calls); }
    ~StandIns() { replaceLineCalls(nullptr); }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;
};

// Boards hang their reset or their power on DTR and RTS, so each switch must
// reach its own line; a pseudo-terminal has neither, so the switches are
// watched where they leave for the system.
TEST(ModemLines, EachSwitchReachesItsOwnLineOnlyWhileAPortIsOpen)
{
    PseudoTerminal terminal;
    std::ostringstream diagnostics;
    QtSerialLibrary library(diagnostics, problemLine);
    FakeLine line(0, true);
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    {
        StandIns standIns(line);
        library.DTR(1);
        library.RTS(1);
        library.DTR(0);
        library.RTS(0);
        library.CLOSECOM();
        library.DTR(1);
        library.RTS(1);
    }
    EXPECT_EQ(line.calls, (Calls{"raise DTR", "raise RTS", "lower DTR", "lower RTS"}));
    EXPECT_EQ(diagnostics.str(), "");
}

// A line that takes, write after write, as many of the bytes offered as its
// script says (0: none now, then the wait says it takes none), and notes what
// the frame's record said as each write began.
class ScriptedWrites final : public LineCalls {
public:
    ScriptedWrites(std::vector<int> takes, SerialLibrary& library)
        : takes(std::move(takes)), library(library)
    {
    }
    int writeSome(int, const std::uint8_t*, int count) override
    {
        const FrameDebt record = library.frameDebt();
        const int took = next < takes.size() ? std::min(takes[next++], count) : 0;
        calls.push_back("write " + std::to_string(count) + " took " + std::to_string(took) +
                        (record.whole ? ", record: all or none"
                                      : ", record: " + std::to_string(record.sent) + " sent"));
        return took;
    }
    bool waitWritable(int, std::chrono::milliseconds) override { return next < takes.size(); }
    int queuedBytes(int) override { return 0; }
    void drain(int) override {}

    Calls calls;

private:
    std::vector<int> takes;
    std::size_t next = 0;
    SerialLibrary& library;
};

// A store frame has no pauses: it goes to the driver in one write, the
// record saying before it that the board will have all of it or none; a
// driver that takes only part leaves the rest owed, and one that takes none
// leaves nothing owed.
TEST(SendingAStoreFrame, GoesToTheDriverInOneWriteRecordedAsAllOrNone)
{
    struct Row {
        const char* shows;
        std::vector<int> takes;
        bool sent;
        Calls calls;
        FrameDebt left;
    };
    const FrameLedger::Frame frame{'B', 56, 6, 3};
    const Row rows[] = {
        {"all at once", {4}, true, {"write 4 took 4, record: all or none"}, {}},
        {"part, then the rest",
         {2, 2},
         true,
         {"write 4 took 2, record: all or none", "write 2 took 2, record: 2 sent"},
         {}},
        {"part, then nothing",
         {1, 0},
         false,
         {"write 4 took 1, record: all or none", "write 3 took 0, record: 1 sent"},
         {frame, 1, false}},
        {"nothing", {}, false, {"write 4 took 0, record: all or none"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        PseudoTerminal terminal;
        std::ostringstream diagnostics;
        QtSerialLibrary library(diagnostics, problemLine);
        ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
        library.TIMEOUTS(20);
        ScriptedWrites line(row.takes, library);
        {
            StandIns standIns(line);
            EXPECT_EQ(sendStore(library, {56, 6, 3}), row.sent);
        }
        EXPECT_EQ(line.calls, row.calls);
        const FrameDebt left = library.frameDebt();
        EXPECT_EQ(left.clear() ? FrameDebt{} : left, row.left); // what is owed
        library.recordFrame({});
    }
}

} // namespace
} // namespace vortak::native
