// Frames cut on a stalled line, against the board simulator in both of its
// readings: the time-out firmware, which drops an unfinished frame after
// 500 ms, and the plain one, which takes the next three bytes after a command
// whatever they are. Whatever the stall, the board acts on no word that was
// not sent whole, and ends on the latest word asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <termios.h>
#include <thread>

#include "line_events.h"
#include "link/device_claim.h"
#include "link/device_commands.h"
#include "link/native_port_unix.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "simulated_board.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

using namespace std::chrono_literals;

// Words whose Byte2 is a command byte: a board that lost the beginning of
// their frame and reads on from there takes it for a new frame.
constexpr ProgrammingWord before{56, 6, 3};   // 8000 kHz
constexpr ProgrammingWord cut{56, 65, 176};   // 5560 kHz
constexpr ProgrammingWord latest{56, 66, 37}; // 7180 kHz

std::string frameOf(const char* command, const ProgrammingWord& word)
{
    return std::string(command) + " " + std::to_string(command[0] == 'a' ? 65 : 66) + " " +
           std::to_string(word.Byte1) + " " + std::to_string(word.Byte2) + " " +
           std::to_string(word.Byte3) + ":";
}

struct StallRow {
    const char* shows;
    bool store = false;                  // the frame cut is a store, else an apply
    int room = 0;                        // bytes of the frame the stalled line takes; 0: no stall
    bool newWordWaits = false;           // a new word is asked for while the line is stalled
    std::chrono::milliseconds lateBy{0}; // the stall lasts this much longer
    bool neverEnds = false;              // the stall lasts until the board is unplugged
    int stopBeforeByte = 0;       // no stall: the sender is stopped before this byte of the frame
    bool stopInFirstByte = false; // no stall: the sender is stopped while the line
                                  // transmits the frame's first byte
};

const StallRow stallRows[] = {
    {"apply cut after one byte", false, 1},
    {"apply cut after two bytes", false, 2},
    {"apply cut after three bytes", false, 3},
    {"store cut after one byte", true, 1},
    {"store cut after two bytes", true, 2},
    {"store cut after three bytes", true, 3},
    {"stall ends while a new word waits", false, 2, true},
    {"long stall ends while a new word waits", false, 2, true, 700ms},
    {"stall lasts until the board is unplugged", false, 2, true, 0ms, true},
    {"sender stopped mid-frame past the board's time-out", false, 0, false, 0ms, false, 3},
    {"sender stopped while the first byte is transmitted", false, 0, false, 0ms, false, 0, true},
};

struct StallCase {
    const StallRow* row;
    bool strict;
};

void PrintTo(const StallCase& stall, std::ostream* out)
{
    *out << stall.row->shows << (stall.strict ? ", strict board" : ", time-out board");
}

std::string caseName(const ::testing::TestParamInfo<StallCase>& info)
{
    std::string name = info.param.row->shows;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name + (info.param.strict ? "_strict_board" : "_time_out_board");
}

// A line that transmits each byte at once, but whose sender is stopped past
// the board's time-out while the first byte handed over is being sent.
class StopWhileFirstByteGoesOut final : public native::LineCalls {
public:
    StopWhileFirstByteGoesOut() { native::replaceLineCalls(this); }
    ~StopWhileFirstByteGoesOut() override { native::replaceLineCalls(nullptr); }
    void drain(int fd) override
    {
        if (!stopped)
            std::this_thread::sleep_for(700ms);
        stopped = true;
        LineCalls::drain(fd);
    }

private:
    bool stopped = false;
};

class StallTest : public ::testing::TestWithParam<StallCase> {
protected:
    // Sends the frame as vortak-cli does; asks are noted as the user's words.
    bool send(SerialLibrary& port, bool store, const ProgrammingWord& word)
    {
        (store ? askedStores : askedApplies).push_back(frameOf(store ? "store" : "apply", word));
        return store ? sendStore(port, word) : sendApply(port, word);
    }

    // As vortak-cli sends a frame it must deliver: tried again while the line
    // is slow (a busy machine can keep the board from reading for a time-out).
    bool deliver(SerialLibrary& port, bool store, const ProgrammingWord& word)
    {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!send(port, store, word))
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }

    // No frame the board acted on carries a word that was not asked for, and
    // the last one applied is the latest asked for.
    void expectOnlyAskedWords(const std::vector<std::string>& frames)
    {
        std::string lastApplied;
        for (const std::string& frame : frames) {
            const auto& asked = frame.starts_with("apply") ? askedApplies : askedStores;
            if (!frame.starts_with("apply") && !frame.starts_with("store"))
                continue;
            const std::string head = frame.substr(0, frame.find(':') + 1);
            EXPECT_NE(std::find(asked.begin(), asked.end(), head), asked.end()) << frame;
            if (frame.starts_with("apply"))
                lastApplied = head;
        }
        EXPECT_EQ(lastApplied, askedApplies.back());
    }

    std::vector<std::string> askedApplies;
    std::vector<std::string> askedStores;
    std::ostringstream diagnostics;
    QtSerialLibrary library{diagnostics, problemLine};
};

TEST_P(StallTest, BoardActsOnlyOnWordsSentWholeAndEndsOnTheLatest)
{
    const StallRow& row = *GetParam().row;
    SimulatedBoard board(GetParam().strict);
    ASSERT_TRUE(openNamedPort(library, board.device)) << diagnostics.str();
    const std::string record = frameRecordPath(board.device);
    ASSERT_TRUE(deliver(library, false, before));

    if (row.stopInFirstByte) {
        {
            const StopWhileFirstByteGoesOut stopped;
            EXPECT_FALSE(send(library, false, cut));
        }
        EXPECT_TRUE(deliver(library, false, cut));
    } else if (row.stopBeforeByte > 0) {
        LineEvents stopped(library, board, LineEvents::StopProgram, row.stopBeforeByte);
        EXPECT_FALSE(send(stopped, false, cut));
        EXPECT_TRUE(deliver(library, false, cut));
    } else {
        LineEvents stalled(library, board, LineEvents::StallLine, row.room + 1);
        EXPECT_FALSE(send(stalled, row.store, cut));
        EXPECT_TRUE(std::filesystem::exists(record));
        if (row.newWordWaits) {
            EXPECT_FALSE(send(stalled, false, latest)); // the owed bytes cannot go yet
        }
        if (row.neverEnds) {
            board.unplug();
            EXPECT_FALSE(send(stalled, false, latest));
            EXPECT_FALSE(std::filesystem::exists(record)); // a board unplugged is owed nothing
            SimulatedBoard replugged(GetParam().strict);
            ASSERT_TRUE(openNamedPort(library, replugged.device)) << diagnostics.str();
            ASSERT_TRUE(deliver(library, false, latest));
            // Only the new word, and nothing owed to the unplugged board.
            const auto frames = replugged.finish();
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_TRUE(frames[0].starts_with(frameOf("apply", latest))) << frames[0];
            EXPECT_EQ(frames[1], "vortak-sim: 1 applied, 0 stored, 0 ignored");
            return;
        }
        std::this_thread::sleep_for(row.lateBy);
        stalled.endStall();
        const ProgrammingWord& wanted = row.newWordWaits ? latest : cut;
        EXPECT_TRUE(deliver(library, false, wanted));
        if (row.store) {
            EXPECT_TRUE(deliver(library, true, cut));
        }
    }
    library.CLOSECOM();
    EXPECT_FALSE(std::filesystem::exists(record)) << "a clear record leaves nothing behind";
    expectOnlyAskedWords(board.finish());
}

std::vector<StallCase> everyStallCase()
{
    std::vector<StallCase> cases;
    for (const StallRow& row : stallRows)
        for (const bool strict : {false, true})
            cases.push_back({&row, strict});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BothReadings, StallTest, ::testing::ValuesIn(everyStallCase()), caseName);

} // namespace
} // namespace vortak
