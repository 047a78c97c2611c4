// vortak-cli on the board: set and sweep against the board simulator and
// pseudo-terminals, what each frame says the chip makes, and signals that
// wait for the frame on the wire.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "cli_process.h"
#include "link/device_claim.h"
#include "link/frame_record.h"
#include "pseudo_terminal.h"

namespace vortak {
namespace {

using namespace std::chrono_literals;

TEST(CommandLineBoard, SetsAPreciseWordAndWarnsOfAGridWordOutsideTheVcoRange)
{
    SimulatedBoard board;
    const Finished precise = cli({"set", "--precise", "14318.18", "--port", deviceOf(board)});
    EXPECT_EQ(precise.exitCode, 0) << precise.err.toStdString();
    EXPECT_EQ(precise.out, "apply 65 58 27 137 (14318.18 kHz): output 14318.182 kHz, +0.127 ppm\n");
    EXPECT_EQ(precise.err, "");
    const Finished low = cli({"set", "2020", "--port", deviceOf(board)});
    EXPECT_EQ(low.exitCode, 0);
    EXPECT_EQ(low.out, "apply 65 56 22 178 (2020 kHz): output 2038.462 kHz, +9139.375 ppm\n");
    EXPECT_TRUE(low.err.contains("vortak-cli: warning: the word for 2020 kHz runs the VCO at "
                                 "40769.231 kHz, below 55 MHz"))
        << low.err.toStdString();
    const Finished lowSweep =
        cli({"sweep", "2020", "2020", "20", "--port", deviceOf(board), "--dwell", "0"});
    EXPECT_TRUE(lowSweep.err.contains("vortak-cli: warning: the word for 2020 kHz runs the VCO "
                                      "at 40769.231 kHz, below 55 MHz"))
        << lowSweep.err.toStdString();
    const QStringList frames = boardLines(board, 2);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames[0].startsWith("apply 65 58 27 137: code 2 (divide by 8), VDW 55, RDW 9, "
                                     "CLK2 14318.182 kHz"))
        << frames[0].toStdString();
    EXPECT_TRUE(frames[1].startsWith("apply 65 56 22 178:")) << frames[1].toStdString();
}

TEST(CommandLineBoard, SweepsOneFramePerStepWithTheDwellBetween)
{
    SimulatedBoard board;
    QProcess sweeping;
    sweeping.start(VORTAK_CLI,
                   {"sweep", "10100", "10000", "20", "--port", deviceOf(board), "--dwell", "150"});
    const std::vector<std::string> frames = board.lines(6);
    const Finished swept = finish(sweeping);
    EXPECT_EQ(swept.exitCode, 0) << swept.err.toStdString();
    EXPECT_EQ(swept.out, "apply 65 56 46 146 (10100 kHz): output 10100.000 kHz, +0.000 ppm\n"
                         "apply 65 56 59 23 (10080 kHz): output 10080.000 kHz, +0.000 ppm\n"
                         "apply 65 56 79 31 (10060 kHz): output 10060.606 kHz, +60.245 ppm\n"
                         "apply 65 56 121 176 (10040 kHz): output 10040.000 kHz, +0.000 ppm\n"
                         "apply 65 56 126 178 (10020 kHz): output 10038.462 kHz, +1842.469 ppm\n"
                         "apply 65 56 6 2 (10000 kHz): output 10000.000 kHz, +0.000 ppm\n");
    ASSERT_EQ(frames.size(), 6u);
    const QStringList sent = swept.out.split('\n', Qt::SkipEmptyParts);
    int judged = 0; // dwells judged on the board's times
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QString bytes = sent[int(i)].section(' ', 0, 4);
        EXPECT_TRUE(QString::fromStdString(frames[i]).startsWith(bytes + ":")) << frames[i];
        if (i == 0)
            continue;
        // From the end of one frame to the next as the board saw them, timed
        // as it read each byte, a little late on a busy machine. After a
        // frame it read late, and so timed late, a short dwell proves nothing.
        const double dwell = SimulatedBoard::pauseBetweenMs(frames[i - 1], frames[i]);
        if (dwell >= 150 - 10 || !SimulatedBoard::readLate(frames[i - 1], 2)) {
            ++judged;
            EXPECT_GE(dwell, 150 - 10) << frames[i - 1] << "\n" << frames[i];
        }
    }
    EXPECT_GE(judged, 1) << "the board read every frame late";
}

struct SweepRow {
    const char* shows;
    QStringList plan;    // --precise and --ref with its value, or nothing for the grid
    QStringList steps;   // FROM TO STEP
    QStringList planned; // the requests the sweep sends, in order
    QString end;         // standard error after the last frame
};

const SweepRow sweeps[] = {
    {"on the grid, TO off the steps",
     {},
     {"10000", "10100", "40"},
     {"10000", "10040", "10080"},
     "vortak-cli: the sweep ended at 10080 kHz, the last whole step of 40 kHz before 10100 kHz\n"},
    {"to the hertz from the default crystal",
     {"--precise"},
     {"24575.999", "24576.001", "0.001"},
     {"24575.999", "24576", "24576.001"},
     ""},
    {"from another crystal, down",
     {"--precise", "--ref", "10000"},
     {"3000.002", "3000", "0.001"},
     {"3000.002", "3000.001", "3000"},
     ""},
    {"from a 14.31818 MHz crystal, TO off the steps",
     {"--precise", "--ref", "14318.18"},
     {"3579.545", "3579.548", "0.002"},
     {"3579.545", "3579.547"},
     "vortak-cli: the sweep ended at 3579.547 kHz, the last whole step of 0.002 kHz before "
     "3579.548 kHz\n"},
};

// Each frame of a sweep is the word plan gives for its step, from the
// sweep's crystal, and says what the chip makes of it: one word sent for
// several steps makes one output, with the error of each request.
TEST(CommandLineBoard, SweepsStepByStepAndSaysWhatEachFrameMakes)
{
    for (const SweepRow& row : sweeps) {
        SCOPED_TRACE(row.shows);
        SimulatedBoard board;
        const Finished swept = cli(QStringList{"sweep"} + row.plan + row.steps +
                                   QStringList{"--port", deviceOf(board), "--dwell", "0"});
        EXPECT_EQ(swept.exitCode, 0) << swept.err.toStdString();
        EXPECT_EQ(swept.err, row.end);
        const Finished planned = cli(QStringList{"plan", "--json"} + row.plan + row.planned);
        QStringList expected;
        for (const QJsonObject& plan : jsonLines(planned.out)) {
            const QJsonArray word = plan["word"].toArray();
            const double ppm = plan["error_ppm"].toDouble();
            expected << QString("apply 65 %1 %2 %3 (%4 kHz): output %5 kHz, %6%7 ppm")
                            .arg(word[0].toInt())
                            .arg(word[1].toInt())
                            .arg(word[2].toInt())
                            .arg(row.planned[int(expected.size())])
                            .arg(plan["output_khz"].toDouble(), 0, 'f', 3)
                            .arg(ppm < 0 ? "" : "+")
                            .arg(ppm, 0, 'f', 3);
        }
        EXPECT_EQ(swept.out.split('\n', Qt::SkipEmptyParts), expected);
        EXPECT_EQ(boardLines(board, int(row.planned.size())).size(), row.planned.size());
    }
}

struct SignalRow {
    int signal;
    int exitCode;
};

// Once the board has the frame's first byte the line stops, the signal
// comes, and the line goes on before the 300 ms time-out: the board must get
// the whole frame, and nothing after it.
TEST(CommandLineSignals, WaitUntilTheFrameOnTheWireIsWhole)
{
    for (const auto& [signal, exitCode] :
         {SignalRow{SIGINT, 130}, SignalRow{SIGTERM, 143}, SignalRow{SIGHUP, 129}}) {
        SCOPED_TRACE(signal);
        PseudoTerminal board;
        fcntl(board.boardEnd(), F_SETFD, FD_CLOEXEC);
        QProcess process;
        process.start(VORTAK_CLI,
                      {"set", "8000", "--port", QString::fromStdString(board.path), "--store"});
        std::vector<int> arrived = board.received(1, 5s); // 65, and more on a busy machine
        board.stallOutput(true);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        std::this_thread::sleep_for(50ms);
        board.stallOutput(false);
        const Finished done = finish(process);
        EXPECT_EQ(done.exitCode, exitCode) << done.err.toStdString();
        EXPECT_EQ(
            done.out,
            "apply 65 56 6 3 (8000 kHz): output 8000.000 kHz, +0.000 ppm\n"); // and no store after
                                                                              // the signal
        EXPECT_TRUE(done.err.contains("vortak-cli: stopped by SIG")) << done.err.toStdString();
        for (const int byte : board.received(4 - arrived.size() + 1, 200ms))
            arrived.push_back(byte);
        EXPECT_EQ(arrived, (std::vector<int>{65, 56, 6, 3}));
        // The port and its lock are free again.
        const Finished again = cli({"set", "8000", "--port", QString::fromStdString(board.path)});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    }
}

// The first frame goes out at once, the dwell only after it.
TEST(CommandLineSignals, StopASweepInItsDwellAtOnce)
{
    SimulatedBoard board;
    QProcess process;
    process.start(VORTAK_CLI,
                  {"sweep", "10000", "12000", "20", "--port", deviceOf(board), "--dwell", "60000"});
    ASSERT_EQ(boardLines(board, 1).size(), 1);
    QElapsedTimer stopping;
    stopping.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished done = finish(process);
    EXPECT_LT(stopping.elapsed(), 2000);
    EXPECT_EQ(done.exitCode, 130) << done.err.toStdString();
    EXPECT_EQ(done.out, "apply 65 56 6 2 (10000 kHz): output 10000.000 kHz, +0.000 ppm\n");
    EXPECT_EQ(board.finish(),
              std::vector<std::string>{"vortak-sim: 1 applied, 0 stored, 0 ignored"})
        << "no later frame, and no bytes of one";
}

// "| head -n 1" takes the first line and goes: the sweep's next line meets
// a pipe with no reader, and the sweep ends as after any other signal, its
// port and the port's lock released.
TEST(CommandLineSignals, AReaderGoneEndsASweepWithItsPortReleased)
{
    SimulatedBoard board;
    QProcess pipeline;
    pipeline.start("/bin/sh",
                   {"-c", "{ \"$0\" \"$@\"; echo \"status $?\" >&2; } | head -n 1", VORTAK_CLI,
                    "sweep", "10000", "12000", "20", "--port", deviceOf(board), "--dwell", "100"});
    const Finished done = finish(pipeline);
    EXPECT_EQ(done.out, "apply 65 56 6 2 (10000 kHz): output 10000.000 kHz, +0.000 ppm\n");
    EXPECT_TRUE(done.err.endsWith("vortak-cli: stopped by SIGPIPE; no frame was cut\nstatus 141\n"))
        << done.err.toStdString();
    std::string lock = board.device.substr(std::string("/dev/").size());
    std::replace(lock.begin(), lock.end(), '/', '_');
    EXPECT_FALSE(std::filesystem::exists("/var/lock/LCK.." + lock))
        << "the lock of " << board.device << " outlived its program";
}

TEST(CommandLineBoard, SweepSaysAPortLostInTheCommandLinesTerms)
{
    PseudoTerminal board;
    fcntl(board.boardEnd(), F_SETFD, FD_CLOEXEC); // the board end is the test's alone
    QProcess process;
    process.start(VORTAK_CLI, {"sweep", "10000", "10100", "20", "--port",
                               QString::fromStdString(board.path), "--dwell", "300"});
    EXPECT_EQ(board.received(4, 5s).size(), 4u);
    board.hangUp();
    const Finished done = finish(process);
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_EQ(done.out, "apply 65 56 6 2 (10000 kHz): output 10000.000 kHz, +0.000 ppm\n");
    EXPECT_TRUE(done.err.contains(
        QRegularExpression("^vortak-cli: .*: lost \\(.*\\); nothing more is sent; run the command "
                           "again once the board is back\n$")))
        << done.err.toStdString();
}

// A set after a frame in doubt still sends its own word, but its output says
// the doubt before the frame's line: never a clean success over it.
TEST(CommandLineBoard, SetAfterAFrameInDoubtSaysTheDoubtBeforeItsFrame)
{
    struct Row {
        FrameDebt doubt;
        const char* said;
    };
    const Row rows[] = {
        {{{'A', 56, 6, 3}, 1, false, true},
         "in doubt: an earlier run was ended while handing byte 2 of the apply frame 65 56 6 3"},
        {{{'B', 56, 6, 3}, 0, false, true, true},
         "in doubt: an earlier run was ended while handing the store frame 66 56 6 3 to the "
         "driver in one write"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        SimulatedBoard board;
        const std::string device = board.device;
        std::ofstream(frameRecordPath(device)) << recordText(frameRecordBoard(device), row.doubt);
        const Finished set = cli({"set", "15020", "--port", deviceOf(board)});
        EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
        const QStringList lines = set.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << set.out.toStdString();
        EXPECT_TRUE(lines[0].startsWith(row.said)) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith("apply 65 60 88 47 (15020 kHz)")) << lines[1].toStdString();
        EXPECT_TRUE(set.err.contains(row.said)) << set.err.toStdString();
        // said once: the next set opens a clear record
        const Finished again = cli({"set", "15020", "--port", deviceOf(board)});
        EXPECT_TRUE(again.out.startsWith("apply 65 60 88 47")) << again.out.toStdString();
    }
}

// With --json, every frame's object tells the doubt found at the opening,
// and the next run's tells none.
TEST(CommandLineBoard, JsonTellsAnEarlierFrameInDoubtOnEveryFrame)
{
    struct Row {
        const char* shows;
        FrameDebt doubt;
        QStringList command;
        QJsonValue byte;
        bool inOneWrite;
        bool mayHaveActed;
    };
    const Row rows[] = {
        {"set --store, a byte in doubt",
         {{'A', 56, 6, 3}, 1, false, true},
         {"set", "15020", "--store"},
         2,
         false,
         true},
        {"sweep, a store frame in doubt, handed over whole",
         {{'B', 56, 6, 3}, 0, false, true, true},
         {"sweep", "10000", "10020", "20", "--dwell", "0"},
         QJsonValue::Null,
         true,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        SimulatedBoard board;
        const std::string device = board.device;
        std::ofstream(frameRecordPath(device)) << recordText(frameRecordBoard(device), row.doubt);
        const QStringList command = row.command + QStringList{"--port", deviceOf(board), "--json"};
        const Finished run = cli(command);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
        for (const QString& line : lines) {
            const QJsonObject frame = QJsonDocument::fromJson(line.toUtf8()).object();
            const QJsonObject doubt = frame["earlier_frame_in_doubt"].toObject();
            EXPECT_EQ(doubt["frame"].toArray(), QJsonArray({row.doubt.frame[0], 56, 6, 3}))
                << line.toStdString();
            EXPECT_EQ(doubt["byte"], row.byte);
            EXPECT_EQ(doubt["in_one_write"].toBool(), row.inOneWrite);
            EXPECT_EQ(doubt["may_have_acted_on_a_word_nobody_sent"].toBool(), row.mayHaveActed);
            EXPECT_TRUE(doubt["note"].toString().startsWith("in doubt: ")) << line.toStdString();
            EXPECT_TRUE(frame.contains("output_khz")) << line.toStdString();
        }
        const Finished again = cli(command);
        const QJsonObject next =
            QJsonDocument::fromJson(again.out.split('\n').front().toUtf8()).object();
        EXPECT_TRUE(next["earlier_frame_in_doubt"].isNull()) << again.out.toStdString();
    }
}

} // namespace
} // namespace vortak
