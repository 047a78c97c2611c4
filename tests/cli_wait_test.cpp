// vortak-cli set on a line that owes the board the rest of a cut frame: it
// pays first and lets the line settle, waits up to --wait for a stalled line,
// and otherwise fails with the debt kept for the next program.
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

#include "link/device_claim.h"
#include "simulated_board.h"

namespace vortak {
namespace {

// What an earlier run left when it was killed after two bytes of the apply
// frame for 5560 kHz: the bytes on the line and the record beside the lock.
void leaveCutApply(SimulatedBoard& board)
{
    std::ofstream(frameRecordPath(board.device))
        << "vortak frame record\ndevice " << frameRecordBoard(board.device)
        << "\nframe 065 056 065 176\nsent 2\nsettled 0\n";
    const unsigned char sent[] = {65, 56};
    ASSERT_EQ(write(board.lineEnd(), sent, 2), 2);
}

struct Finished {
    int exitCode;
    std::string err;
};

// However long it takes: see finish() in cli_process.h.
Finished finish(QProcess& cli)
{
    cli.waitForFinished(-1);
    const bool ended =
        cli.state() == QProcess::NotRunning && cli.error() != QProcess::FailedToStart;
    return {ended && cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardError()).toStdString()};
}

Finished setFrequency(const std::string& device, const QStringList& more = {})
{
    QProcess cli;
    cli.start(VORTAK_CLI,
              QStringList{"set", "7180", "--port", QString::fromStdString(device)} + more);
    return finish(cli);
}

// The frames the board acted on, each shown to `look` whole.
std::vector<std::string> framesOf(SimulatedBoard& board,
                                  const std::function<void(const std::string&)>& look = {})
{
    std::vector<std::string> frames;
    for (const std::string& line : board.finish())
        if (line.starts_with("apply") || line.starts_with("store")) {
            frames.push_back(line.substr(0, line.find(':')));
            if (look)
                look(line);
        }
    return frames;
}

// Late enough that the time-out board has dropped the two bytes, so the owed
// ones begin a fragment there that only the silence after them drops; unless
// a busy machine had it read the two bytes so late that the rest came within
// its 500 ms (its gaps say so), when it takes the frame whole.
TEST(SetOnAnOwedLine, PaysTheEarlierRunsBytesLetsTheLineSettleThenSends)
{
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict board" : "time-out board");
        SimulatedBoard board(strict);
        leaveCutApply(board);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const Finished set = setFrequency(board.device);
        EXPECT_EQ(set.exitCode, 0) << set.err;
        EXPECT_NE(set.err.find("an earlier run cut a frame short; the last 2 bytes of the apply "
                               "frame 65 56 65 176 go out first, then 600 ms of silence"),
                  std::string::npos)
            << set.err;
        EXPECT_FALSE(std::filesystem::exists(frameRecordPath(board.device)));
        const std::vector<std::string> paidThenLatest = {"apply 65 56 65 176", "apply 65 56 66 37"};
        bool paidFrameCameInTime = false;
        const auto frames = framesOf(board, [&](const std::string& line) {
            paidFrameCameInTime |= line.starts_with(paidThenLatest.front() + ":") &&
                                   SimulatedBoard::longestGapMs(line) <= 500;
        });
        EXPECT_EQ(frames, strict || paidFrameCameInTime
                              ? paidThenLatest
                              : std::vector<std::string>{paidThenLatest.back()});
    }
}

TEST(SetOnAnOwedLine, StallLongerThanTheWaitFailsAndKeepsTheDebt)
{
    SimulatedBoard board(true);
    leaveCutApply(board);
    board.stallOutput(true);
    const Finished set = setFrequency(board.device, {"--wait", "0.5"});
    board.stallOutput(false);
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_NE(set.err.find("vortak-cli: the board is still owed the last 2 bytes of the apply "
                           "frame 65 56 65 176; the next program to open the port sends them "
                           "first"),
              std::string::npos)
        << set.err;
    EXPECT_TRUE(std::filesystem::exists(frameRecordPath(board.device)));
    std::filesystem::remove(frameRecordPath(board.device));
}

// Interrupted while it waits for a stalled line: it ends at once with 130,
// saying what the board is still owed, and the debt is kept.
TEST(SetOnAnOwedLine, SigintDuringAStallEndsWith130AndTheDebtStated)
{
    SimulatedBoard board(true);
    leaveCutApply(board);
    board.stallOutput(true);
    QProcess cli;
    cli.start(VORTAK_CLI,
              {"set", "7180", "--port", QString::fromStdString(board.device), "--wait", "60"});
    cli.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(cli.waitForReadyRead(20000)) << "vortak-cli said nothing on opening";
    kill(static_cast<pid_t>(cli.processId()), SIGINT);
    const Finished set = finish(cli);
    board.stallOutput(false);
    EXPECT_EQ(set.exitCode, 130) << set.err;
    EXPECT_NE(set.err.find("vortak-cli: the board is still owed the last 2 bytes of the apply "
                           "frame 65 56 65 176"),
              std::string::npos)
        << set.err;
    EXPECT_NE(set.err.find("vortak-cli: stopped by SIGINT\n"), std::string::npos) << set.err;
    EXPECT_TRUE(std::filesystem::exists(frameRecordPath(board.device)));
    std::filesystem::remove(frameRecordPath(board.device));
}

TEST(SetOnAnOwedLine, StallThatEndsWithinTheWaitSucceeds)
{
    SimulatedBoard board(true);
    leaveCutApply(board);
    board.stallOutput(true);
    QProcess cli;
    cli.start(VORTAK_CLI, {"set", "7180", "--port", QString::fromStdString(board.device), "--store",
                           "--wait", "5"});
    // It has opened the port once it says what it owes; the stall lasts on
    // past the 2 s set waits unless told.
    cli.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(cli.waitForReadyRead(20000)) << "vortak-cli said nothing on opening";
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    board.stallOutput(false);
    const Finished set = finish(cli);
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(framesOf(board), (std::vector<std::string>{"apply 65 56 65 176", "apply 65 56 66 37",
                                                         "store 66 56 66 37"}));
}

TEST(SetOnAnOwedLine, WaitMustBeSeconds)
{
    for (const char* wait : {"-1", "two", "3601", "nan"}) {
        SCOPED_TRACE(wait);
        const Finished set = setFrequency("/nonexistent/vortak-board", {"--wait", wait});
        EXPECT_EQ(set.exitCode, 2);
        EXPECT_NE(set.err.find("--wait takes a number of seconds from 0 to 3600"),
                  std::string::npos)
            << set.err;
    }
}

// The simulator says what it did not understand, and its help is asked for.
TEST(SimulatorOptions, EachIsAnsweredWithItsReason)
{
    struct Row {
        QStringList arguments;
        int exitCode;
        const char* said; // on standard output for --help, else standard error
    };
    const Row rows[] = {
        {{"--help"}, 0, "usage: vortak-sim [--strict] [--path-file FILE]"},
        {{"--bogus"}, 2, "vortak-sim: unknown option \"--bogus\"\nusage: vortak-sim"},
        {{"--path-file"}, 2, "vortak-sim: --path-file needs a file name\nusage: vortak-sim"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        QProcess simulator;
        simulator.start(VORTAK_SIM, row.arguments);
        simulator.waitForFinished(-1);
        EXPECT_EQ(simulator.exitCode(), row.exitCode);
        const QString said =
            QString::fromUtf8(row.exitCode == 0 ? simulator.readAllStandardOutput()
                                                : simulator.readAllStandardError());
        EXPECT_TRUE(said.contains(row.said)) << said.toStdString();
    }
}

// The name reaches the port as given, or not at all.
TEST(SetPortName, NameThatIsNotUtf8IsRefused)
{
    // Passed by the shell: Qt would turn the byte into text on the way.
    const std::string said = "/tmp/vortak-cli-said-" + std::to_string(getpid());
    const int status = std::system(
        (std::string(VORTAK_CLI) + " set 7180 --port '/tmp/vortak-b\xff' 2>" + said).c_str());
    std::ifstream saidFile(said);
    const std::string err((std::istreambuf_iterator<char>(saidFile)), {});
    std::filesystem::remove(said);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err.find("an argument is not valid UTF-8, so it cannot name a port as written"),
              std::string::npos)
        << err;
}

} // namespace
} // namespace vortak
