// vortak-cli list against the board simulator: a file of frequencies, each
// planned before the first frame goes out, with each line's dwell, repeated.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli_process.h"

namespace vortak {
namespace {

Finished listOn(SimulatedBoard& board, const QByteArray& list, const QStringList& options)
{
    QProcess process;
    process.start(VORTAK_CLI, QStringList{"list", "-", "--port", deviceOf(board)} + options);
    process.write(list);
    process.closeWriteChannel();
    return finish(process);
}

TEST(CommandLineList, SendsEachFrequencyInTurnWithItsDwellRepeated)
{
    SimulatedBoard board;
    QProcess process;
    process.start(VORTAK_CLI,
                  {"list", "-", "--port", deviceOf(board), "--dwell", "0", "--repeat", "2"});
    process.write("# a bench's list\r\n15020 300\r\n\r\n86420\n");
    process.closeWriteChannel();
    process.waitForBytesWritten(10000); // the list is out before the test reads the board
    const std::vector<std::string> sent = board.lines(4); // as they come
    const Finished listed = finish(process);
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QString first = "apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +27.175 ppm\n";
    const QString second = "apply 65 57 56 140 (86420 kHz): output 86428.571 kHz, +99.183 ppm\n";
    EXPECT_EQ(listed.out, first + second + first + second);
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(sent[i].starts_with(i % 2 ? "apply 65 57 56 140:" : "apply 65 60 88 47:"))
            << sent[i];
    // 15020's own 300 ms after it, from the end of its frame to the next as
    // the board saw them, timed as it read each byte, a little late on a busy
    // machine. After a frame it read late, and so timed late, a short dwell
    // proves nothing.
    int judged = 0;
    for (std::size_t i : {0u, 2u}) {
        const double dwell = SimulatedBoard::pauseBetweenMs(sent[i], sent[i + 1]);
        if (dwell >= 300 - 10 || !SimulatedBoard::readLate(sent[i], 2)) {
            ++judged;
            EXPECT_GE(dwell, 300 - 10) << sent[i] << "\n" << sent[i + 1];
        }
    }
    EXPECT_GE(judged, 1) << "the board read both frames of 15020 late:\n"
                         << sent[0] << "\n"
                         << sent[2];
}

struct RefusalRow {
    const char* shows;
    QByteArray list;
    QStringList options;
    QString err; // contained in standard error
};

const RefusalRow refusalRows[] = {
    {"an empty list", "# nothing yet\n\n", {"--dwell", "0"}, "standard input holds no frequency"},
    {"a line out of range, named by its line",
     "15020\n86420\n1000\n",
     {"--dwell", "0"},
     "standard input:3: 1000 kHz is outside 2000 to 120000 kHz"},
    {"a dwell that is no dwell",
     "15020 0.5\n",
     {"--dwell", "0"},
     "standard input:1: \"15020 0.5\" is not a frequency in kHz and, after it, a dwell in ms"},
    {"out of reach with --precise",
     "15020\n2000\n",
     {"--precise", "--dwell", "0"},
     "standard input:2: 2000 kHz is out of reach"},
    {"no dwell", "15020\n", {}, "list needs --dwell MS"},
    {"no times through the list", "15020\n", {"--dwell", "0", "--repeat", "0"}, "--repeat 0:"},
};

TEST(CommandLineList, NamesWhatItCannotUseAndSendsNothing)
{
    SimulatedBoard board;
    for (const RefusalRow& row : refusalRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = listOn(board, row.list, row.options);
        EXPECT_EQ(done.exitCode, 2);
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
        EXPECT_EQ(done.out, "");
    }
    // The board got nothing of them: the next frame it acts on is this one.
    ASSERT_EQ(cli({"set", "8000", "--port", deviceOf(board)}).exitCode, 0);
    const QStringList frames = boardLines(board, 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames[0].startsWith("apply 65 56 6 3:")) << frames[0].toStdString();
}

} // namespace
} // namespace vortak
