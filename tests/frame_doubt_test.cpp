// Every point at which a program can be killed while it hands a frame to the
// driver, for both firmwares of the board and either frame of the next
// program: the board ends on the next program's word, a frame in doubt is
// said, and no more words nobody sent reach the board than the doubt allows.
// The port is a model of the serial library's record and hand-off, the board
// a model of each firmware, the clock virtual.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <stdexcept>

#include "link/frame_doubt.h"
#include "link/frame_ledger.h"
#include "link/record_notes.h"

namespace vortak {
namespace {

using Frame = FrameLedger::Frame;

bool isCommand(std::uint8_t byte) { return byte == 'A' || byte == 'B'; }

// Reads three bytes after a command whatever they are; with a time-out, it
// drops a frame left unfinished for 500 ms, as the board simulator does.
struct ModelBoard {
    bool dropsUnfinished = false;
    std::vector<std::uint8_t> current;
    double lastMs = 0;
    std::vector<Frame> actedOn;

    void take(std::uint8_t byte, double atMs)
    {
        if (dropsUnfinished && !current.empty() && atMs - lastMs > 500)
            current.clear();
        lastMs = atMs;
        if (current.empty() && !isCommand(byte))
            return;
        current.push_back(byte);
        if (current.size() == 4) {
            actedOn.push_back({current[0], current[1], current[2], current[3]});
            current.clear();
        }
    }
};

struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

// Where the system writes each write's end into memory that outlives the
// program (Windows): the hand-off armed, then issued, then ended.
struct WriteEnds {
    WriteLeft slot;
    bool inSystem = false;     // the system has the write, its end not yet written
    bool killedInSide = false; // the kill landed while it had
};

// The serial library as it keeps the record: the byte's hand-off said
// before it, the byte to the driver (the board has it at once), the record
// moved on after; a store frame, where the port writes frames whole, the
// same in one hand-off of its four bytes. With write ends kept, each
// hand-off is armed before the record says it, and its write is issued and
// ends around the driver's taking. A kill lands after the given number of
// those steps.
class ModelPort final : public SerialLibrary {
public:
    ModelPort(FrameDebt& record, ModelBoard& board, double& nowMs, int killAfterSteps = -1,
              bool writesWhole = false, WriteEnds* ends = nullptr)
        : record(record), board(board), nowMs(nowMs), killAfterSteps(killAfterSteps),
          writesWhole(writesWhole), ends(ends)
    {
    }
    std::int16_t OPENCOM(std::string_view) override { return 1; }
    void CLOSECOM() override {}
    void TIMEOUTS(std::int16_t) override {}
    void TIMEINIT() override {}
    void DTR(std::int16_t) override {}
    void RTS(std::int16_t) override {}
    ByteOutcome SENDBYTE(std::int16_t value) override
    {
        const auto byte = static_cast<std::uint8_t>(value);
        const FrameDebt before = record;
        const FrameDebt taken = afterHandOff(before, byte);
        const bool kept = ends && taken != before;
        if (kept)
            step([&] { ends->slot = {{before.frame, before.sent, 1}, WriteStage::NotIssued}; });
        if (taken != before)
            step([&] { record = aboutToHand(before); });
        write([&] { board.take(byte, nowMs); }, kept, 1);
        if (taken != before)
            step([&] { record = taken; });
        nowMs += 1.2; // a byte's time at 9600 baud
        return ByteOutcome::Sent;
    }
    std::optional<ByteOutcome> SENDFRAME(const Frame& frame) override
    {
        if (!writesWhole)
            return std::nullopt;
        if (ends)
            step([&] { ends->slot = {{frame, 0, 4}, WriteStage::NotIssued}; });
        step([&] { record = aboutToHandWhole(frame); });
        write(
            [&] {
                for (const std::uint8_t byte : frame)
                    board.take(byte, nowMs);
            },
            ends != nullptr, 4);
        step([&] { record = {frame, 4, false}; });
        nowMs += 4 * 1.2;
        return ByteOutcome::Sent;
    }
    void DELAY(double ms) override { nowMs += ms; }
    FrameDebt frameDebt() override { return record; }
    void recordFrame(const FrameDebt& debt) override { record = debt; }

    int steps = 0;

private:
    template <typename Action> void step(Action action)
    {
        if (steps++ == killAfterSteps) {
            if (ends)
                ends->killedInSide = ends->inSystem;
            throw Killed();
        }
        action();
    }

    // The driver's taking, inside the write's issue and end where they are kept.
    template <typename Action> void write(Action take, bool kept, int length)
    {
        if (!kept) {
            step(take);
            return;
        }
        step([&] {
            ends->slot.stage = WriteStage::InProgress;
            ends->inSystem = true;
        });
        step(take);
        step([&] {
            ends->slot.stage = WriteStage::Ended;
            ends->slot.taken = length;
            ends->inSystem = false;
        });
    }

    FrameDebt& record;
    ModelBoard& board;
    double& nowMs;
    int killAfterSteps;
    bool writesWhole;
    WriteEnds* ends;
};

struct Case {
    Frame cut;
    bool dropsUnfinished;
    double gapMs; // from the kill to the next program's first byte
    Frame next;
    int killAfterSteps;
    bool writesWhole = false;
    bool keepsWriteEnds = false; // Windows: store frames whole, each write's end kept
};

std::string text(const Frame& frame)
{
    return std::to_string(frame[0]) + " " + std::to_string(frame[1]) + " " +
           std::to_string(frame[2]) + " " + std::to_string(frame[3]);
}

// What settles each kind of doubt, and what the note may then warn of.
TEST(FrameDoubt, EachDoubtIsSettledByTheBytesThatEndTheFrameEitherWay)
{
    struct Row {
        const char* shows;
        FrameDebt doubt;
        std::vector<std::uint8_t> bytes;
        int wordsNobodySent;
        bool mayStoreOne;
    };
    const Row rows[] = {
        {"the command byte: the word's bytes alone are ignored between frames",
         {{'A', 56, 6, 3}, 0, false, true},
         {56, 6, 3},
         0,
         false},
        {"the last byte: sent again, it is ignored between frames",
         {{'A', 56, 6, 3}, 3, false, true},
         {3},
         0,
         false},
        {"a byte inside the word: a zero ends the frame either way",
         {{'A', 56, 6, 3}, 1, false, true},
         {6, 3, 0},
         1,
         false},
        {"a byte inside a store frame's word", {{'B', 56, 6, 3}, 2, false, true}, {3, 0}, 1, true},
        {"the command byte of a word that ends in a store command's value: zeros alone",
         {{'A', 56, 6, 66}, 0, false, true},
         {0, 0, 0},
         1,
         false},
        {"a store frame handed over whole: the board has all of it or none",
         {{'B', 56, 65, 176}, 0, false, true, true},
         {},
         0,
         false},
        {"no doubt", {{'A', 56, 6, 3}, 2, false}, {}, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const DoubtPayment payment = doubtPayment(row.doubt);
        EXPECT_EQ(payment.bytes, row.bytes);
        EXPECT_EQ(payment.wordsNobodySent, row.wordsNobodySent);
        EXPECT_EQ(payment.mayStoreOne, row.mayStoreOne);
        EXPECT_FALSE(payment.mayLeaveFrame);
    }
}

// Every doubt of every word, by what its bytes are to a board: an apply or
// a store command, a zero (the payment's filling) or anything else, each
// equal to the others or not; the words over 0, 7, 8, 9, 'A' and 'B' show
// them all. In each case of the byte in doubt (the board has it or not; a
// time-out board may have dropped the frame's beginning) the board ends
// between frames, or is left to the silence after the payment by a time-out
// board, and acts on at most one word nobody sent, never a stored one for an
// apply frame, and never on more than the note warns of.
TEST(FrameDoubt, EveryWordsDoubtActsOnAtMostOneWordNobodySent)
{
    const std::uint8_t kinds[] = {0, 7, 8, 9, 'A', 'B'};
    int cases = 0;
    for (const std::uint8_t command : {'A', 'B'})
        for (const std::uint8_t byte1 : kinds)
            for (const std::uint8_t byte2 : kinds)
                for (const std::uint8_t byte3 : kinds)
                    for (int sent = 0; sent <= 3; ++sent) {
                        const Frame frame{command, byte1, byte2, byte3};
                        const DoubtPayment payment = doubtPayment({frame, sent, false, true});
                        for (const int had : {sent, sent + 1, 0}) {
                            SCOPED_TRACE(text(frame) + ", byte " + std::to_string(sent + 1) +
                                         " in doubt, the board held " + std::to_string(had));
                            ModelBoard board;
                            if (had == 4)
                                board.actedOn.push_back(frame);
                            else
                                board.current.assign(frame.begin(), frame.begin() + had);
                            for (const std::uint8_t byte : payment.bytes)
                                board.take(byte, 0);
                            int strangers = 0;
                            bool storedStranger = false;
                            for (const Frame& acted : board.actedOn) {
                                strangers += acted != frame ? 1 : 0;
                                storedStranger =
                                    storedStranger || (acted != frame && acted[0] == 'B');
                            }
                            const bool droppedByTimeOut = had == 0 && sent > 0;
                            EXPECT_TRUE(board.current.empty() || droppedByTimeOut);
                            EXPECT_LE(strangers, 1);
                            EXPECT_LE(strangers, payment.wordsNobodySent);
                            EXPECT_TRUE(!storedStranger || (command == 'B' && payment.mayStoreOne));
                            ++cases;
                        }
                    }
    EXPECT_EQ(cases, 2 * 6 * 6 * 6 * 4 * 3);
}

// What one case came to: whether the record left was in doubt, and the
// words nobody sent the board acted on.
struct CaseResult {
    bool inDoubt = false;
    int wordsNobodySent = 0;
};

CaseResult runCase(const Case& c)
{
    SCOPED_TRACE("cut " + text(c.cut) + (c.dropsUnfinished ? ", time-out" : ", plain") +
                 " board, next after " + std::to_string(int(c.gapMs)) + " ms: " + text(c.next) +
                 ", killed after step " + std::to_string(c.killAfterSteps) +
                 (c.writesWhole ? ", store frames written whole" : ", byte by byte") +
                 (c.keepsWriteEnds ? ", write ends kept" : ""));
    FrameDebt record;
    ModelBoard board;
    board.dropsUnfinished = c.dropsUnfinished;
    double nowMs = 0;
    WriteEnds ends;
    WriteEnds* kept = c.keepsWriteEnds ? &ends : nullptr;
    {
        ModelPort first(record, board, nowMs, c.killAfterSteps, c.writesWhole, kept);
        FrameLedger ledger(first);
        try {
            ledger.send(c.cut);
        } catch (const Killed&) {
        }
    }
    // The next program's opening: the write left settles what it can.
    if (kept)
        record = withWriteInFlight(record, ends.slot);
    const FrameDebt left = record;
    // Where write ends are kept, a doubt is left only by a kill while the
    // system had the write.
    if (kept) {
        EXPECT_EQ(left.handing, ends.killedInSide);
    }
    const std::string said = debtFoundNote(left);
    const DoubtPayment doubt = doubtPayment(left);
    nowMs += c.gapMs;
    ModelPort second(record, board, nowMs, -1, c.writesWhole, kept);
    FrameLedger ledger(second);
    EXPECT_TRUE(ledger.send(c.next));

    CaseResult result{left.handing, 0};
    EXPECT_FALSE(board.actedOn.empty());
    if (board.actedOn.empty())
        return result;
    EXPECT_EQ(board.actedOn.back(), c.next);
    EXPECT_TRUE(board.current.empty());
    for (const Frame& acted : board.actedOn)
        result.wordsNobodySent += acted != c.cut && acted != c.next ? 1 : 0;
    if (left.handing) {
        EXPECT_NE(said.find("in doubt"), std::string::npos) << said;
        EXPECT_LE(result.wordsNobodySent, doubt.wordsNobodySent);
        // every case ends on the next frame: no warning says otherwise
        EXPECT_FALSE(doubt.mayLeaveFrame);
        EXPECT_EQ(said.find("out of step"), std::string::npos) << said;
        EXPECT_EQ(said.find("a word nobody sent") != std::string::npos, doubt.wordsNobodySent > 0)
            << said;
    } else {
        EXPECT_EQ(result.wordsNobodySent, 0);
    }
    // a store frame handed over whole is never split: all of it or none
    if (c.writesWhole && c.cut[0] == 'B') {
        EXPECT_EQ(result.wordsNobodySent, 0);
        EXPECT_TRUE(!left.handing || left.whole);
        EXPECT_TRUE(left.sent == 0 || left.sent == 4) << left.sent;
    }
    EXPECT_TRUE(record.clear());
    return result;
}

// 8000 kHz, and 5560 kHz, whose word holds a command's value
const Frame cuts[] = {{'A', 56, 6, 3}, {'A', 56, 65, 176}, {'B', 56, 6, 3}, {'B', 56, 65, 176}};
const Frame nexts[] = {{'A', 60, 88, 47}, {'B', 60, 88, 47}};

// Every kill point of every frame: byte by byte 3 steps a byte (the
// hand-off said, the byte to the driver, the record moved on) and one past
// the last, 13; a store frame written whole 3 steps and one past, 4. Where
// write ends are kept, each hand-off has 3 steps more (armed, issued,
// ended): 25 byte by byte, 7 whole.
struct Tally {
    int cases = 0;
    int inDoubt = 0;
    int wordsNobodySent = 0;
};

Tally enumerate(bool writesWhole, bool keepsWriteEnds = false)
{
    Tally tally;
    for (const Frame& cut : cuts)
        for (const bool dropsUnfinished : {false, true})
            for (const double gapMs : {100.0, 2000.0})
                for (const Frame& next : nexts) {
                    const bool whole = writesWhole && cut[0] == 'B';
                    const int stepsEach = keepsWriteEnds ? 6 : 3;
                    const int lastKill = whole ? stepsEach : 4 * stepsEach;
                    for (int kill = 0; kill <= lastKill; ++kill) {
                        const CaseResult r = runCase(
                            {cut, dropsUnfinished, gapMs, next, kill, writesWhole, keepsWriteEnds});
                        ++tally.cases;
                        tally.inDoubt += r.inDoubt ? 1 : 0;
                        tally.wordsNobodySent += r.wordsNobodySent;
                    }
                }
    std::cout << tally.cases << " cases, " << tally.inDoubt << " of them in doubt, "
              << tally.wordsNobodySent << " words nobody sent in all\n";
    return tally;
}

TEST(FrameDoubt, EveryHandOffPointEveryFirmwareEveryNextFrame)
{
    EXPECT_EQ(enumerate(false).cases, 4 * 2 * 2 * 2 * 13);
}

// Where the port writes a store frame whole, each of its kill points leaves
// the board with all of it or none: no word nobody sent comes of a store
// frame cut, and the apply frames' points stay as they were.
TEST(FrameDoubt, EveryHandOffPointOfStoreFramesWrittenWhole)
{
    const Tally tally = enumerate(true);
    EXPECT_EQ(tally.cases, 2 * 2 * 2 * 2 * 13 + 2 * 2 * 2 * 2 * 4);
}

// Windows: store frames whole, and each write's end kept in the hand-off
// file. Only a kill while the system had a write leaves a doubt: 2 of each
// write's 6 points.
TEST(FrameDoubt, EveryHandOffPointWhereTheSystemKeepsEachWritesEnd)
{
    const Tally tally = enumerate(true, true);
    EXPECT_EQ(tally.cases, 2 * 2 * 2 * 2 * 25 + 2 * 2 * 2 * 2 * 7);
    EXPECT_EQ(tally.inDoubt, 2 * 2 * 2 * 2 * 4 * 2 + 2 * 2 * 2 * 2 * 2);
}

} // namespace
} // namespace vortak
