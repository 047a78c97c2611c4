// vortak-cli as a script runs it: its output, messages and exit statuses,
// "set" against the board simulator, and agreement with the window.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli_process.h"
#include "non_terminal_device.h"
#include "pseudo_terminal.h"
#include "version.h"

namespace {

using vortak::boardLines;
using vortak::cli;
using vortak::deviceOf;
using vortak::Finished;
using vortak::run;
using vortak::SimulatedBoard;

struct UsageRow {
    const char* shows;
    QStringList arguments;
    int exitCode;
    QString out;    // contained in standard output
    QString err;    // contained in standard error
    int lines = -1; // lines of standard output, when it matters
};

const QString usageLine = "usage: vortak-cli plan";
const QString tableRow8000 =
    "      8000   8000     20000    0  10  160000.000   3  12    56     6     3"
    "      8000.000      +0.000  inside\n";

const UsageRow usageRows[] = {
    {"table", {"plan", "8000"}, 0, tableRow8000, "", 2},
    {"csv",
     {"plan", "--csv", "8000"},
     0,
     "request_khz,grid_khz,reference_khz,divider_code,output_divide,vco_khz,rdw,vdw,byte1,byte2,"
     "byte3,output_khz,error_ppm,vco_in_range,frequency_khz\n"
     "8000,8000,20000,0,10,160000,3,12,56,6,3,8000,0,true,8000\n",
     "",
     2},
    {"json has exactly its keys",
     {"plan", "--json", "2020"},
     0,
     "{\"request_khz\":2020,\"grid_khz\":2020,\"error_ppm\":9139.37547600908,\"word\":[56,22,178],"
     "\"fixed_bits\":\"00111\",\"reference_khz\":20000,\"divider_code\":0,\"output_divide\":10,"
     "\"rdw\":50,\"vdw\":45,\"vco_khz\":40769.230769230766,\"clk1_khz\":4076.9230769230767,"
     "\"output_khz\":2038.4615384615383,\"vco_in_range\":false,\"within_limits\":false,"
     "\"outside_limits\":[\"VCO below 55 MHz\"],\"frequency_khz\":2020}\n",
     "",
     1},
    {"table where the chip misses the request, VCO below and above its range",
     {"plan", "2020", "100100", "99820"},
     0,
     "      2020   2020     20000    0  10   40769.231  50  45    56    22   178      2038.462"
     "   +9139.375  below 55 MHz\n"
     "    100100 100100     20000    1   2  400784.314  49 503    57   251   177    100196.078"
     "    +959.824  above 400 MHz\n"
     "     99820  99820     20000    1   2  399230.769  50 511    57   255   178     99807.692"
     "    -123.299  inside\n",
     "",
     4},
    {"csv where the chip misses the request",
     {"plan", "--csv", "99820", "2020"},
     0,
     "\n99820,99820,20000,1,2,399230.76923076925,50,511,57,255,178,99807.69230769231,"
     "-123.29886102672641,true,99820\n"
     "2020,2020,20000,0,10,40769.230769230766,50,45,56,22,178,2038.4615384615383,9139.37547600908,"
     "false,2020\n",
     "",
     3},
    {"ppm against the request as given, the grid's value beside it",
     {"plan", "14318.18"},
     0,
     "  14318.18  14320     20000    0  10  286400.000  23 171    56    85   151     14320.000"
     "    +127.111  inside\n",
     "vortak-cli: 14318.18 kHz is off the 20 kHz grid; using 14320 kHz\n",
     2},
    {"every slider frequency as csv", {"plan", "--all", "--csv"}, 0, "\n120000,120000,", "", 5902},
    {"every slider frequency as json", {"plan", "--all", "--json"}, 0, "", "", 5901},
    {"off the grid moves to the nearest step",
     {"plan", "5015"},
     0,
     "\n      5015   5020 ",
     "5015 kHz is off the 20 kHz grid; using 5020 kHz",
     2},
    {"a fraction off the grid moves to the nearest step",
     {"plan", "--csv", "8000.5"},
     0,
     "\n8000.5,8000,20000,0,10,160000,3,12,56,6,3,8000,-62.49609399412537,true,8000\n",
     "8000.5 kHz is off the 20 kHz grid; using 8000 kHz",
     2},
    {"on the grid, no note", {"plan", "--csv", "8000.0"}, 0, "\n8000,8000,", "", 2},
    {"the lowest frequency", {"plan", "--csv", "2000"}, 0, "\n2000,2000,", "", 2},
    {"the highest frequency", {"plan", "--csv", "120000"}, 0, "\n120000,120000,", "", 2},
    {"an exact half goes to the even step",
     {"plan", "--csv", "2010"},
     0,
     "\n2010,2000,",
     "2010 kHz is off the 20 kHz grid; using 2000 kHz",
     2},
    {"several frequencies, one with an exponent",
     {"plan", "--csv", "8000", "1.2e5"},
     0,
     "\n120000,120000,",
     "",
     3},
    {"a batch goes on past a value out of range, and names it",
     {"plan", "--csv", "8000", "1990", "120000"},
     1,
     "\n8000,8000,20000,0,10,160000,3,12,56,6,3,8000,0,true,8000\n120000,120000,",
     "vortak-cli: 1990 kHz is outside 2000 to 120000 kHz\n",
     3},
    {"below the range", {"plan", "1990"}, 1, "", "1990 kHz is outside 2000 to 120000 kHz"},
    {"above the range", {"plan", "120001"}, 1, "", "outside 2000 to 120000 kHz"},
    {"not a number",
     {"plan", "5000abc"},
     1,
     "",
     "vortak-cli: \"5000abc\" is not a decimal number of kHz, such as 14318.18 or 1.5e4\n"},
    {"hexadecimal is not a decimal number", {"plan", "0x1F40"}, 1, "", "not a decimal number"},
    {"infinity is not a decimal number", {"plan", "inf"}, 1, "", "not a decimal number"},
    {"plan without frequencies", {"plan"}, 2, "", usageLine},
    {"--all with frequencies", {"plan", "--all", "8000"}, 2, "", "either --all or frequencies"},
    {"two formats", {"plan", "--csv", "--json", "8000"}, 2, "", "exclude each other"},
    {"set without a port", {"set", "8000"}, 2, "", "set needs --port PORT"},
    {"a missing port",
     {"set", "8000", "--port", "/nonexistent/vortak-board"},
     1,
     "",
     "vortak-cli: /nonexistent/vortak-board: no such device"},
    {"an unknown option",
     {"plan", "--bogus", "8000"},
     2,
     "",
     "vortak-cli: unknown option --bogus;"},
    {"an unknown command", {"frobnicate"}, 2, "", usageLine},
    {"no command", {}, 2, "", "no command given"},
    {"version", {"--version"}, 0, "vortak-cli " VORTAK_VERSION "\n", "", 1},
    {"help", {"--help"}, 0, "\nExamples:\n  vortak-cli plan ", ""},
    {"ports lists a header row at least",
     {"ports"},
     0,
     "com\tdevice\tby-id\tdescription\tusb\taccess\tcrystal\n",
     ""},
};

TEST(CommandLine, AnswersEachUsageWithItsOutputAndExitStatus)
{
    ::setenv("VORTAK_COM1", "/nonexistent/vortak-com1", 1);
    for (const UsageRow& row : usageRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cli(row.arguments);
        EXPECT_EQ(done.exitCode, row.exitCode) << done.err.toStdString();
        EXPECT_TRUE(done.out.contains(row.out)) << done.out.left(400).toStdString();
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
        if (row.exitCode == 0 && row.err.isEmpty()) {
            EXPECT_EQ(done.err.toStdString(), ""); // no note where nothing was moved
        }
        if (row.lines >= 0) {
            EXPECT_EQ(done.out.count('\n'), row.lines);
        }
        // The usage follows a command line of the wrong shape, never a value
        // that could not be planned.
        EXPECT_EQ(done.err.contains(usageLine), row.exitCode == 2) << done.err.toStdString();
    }
}

TEST(CommandLine, RefusesAPortThatIsNoTerminal)
{
    const vortak::NonTerminalDevice nonTerminal;
    const QString device = QString::fromStdString(nonTerminal.path);
    const Finished done = cli({"set", "8000", "--port", device});
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_TRUE(done.err.contains(device + ": not a serial port")) << done.err.toStdString();
    EXPECT_EQ(done.out, "");
}

// The simulator's pseudo-terminal is COM3 to Vortak, so ports lists it as COM3,
// in a row and as JSON, though the system lists no such serial port.
TEST(CommandLine, PortsListsTheDeviceAComNameOpens)
{
    SimulatedBoard board;
    ::setenv("VORTAK_COM3", board.device.c_str(), 1);
    const Finished table = cli({"ports"});
    const Finished json = cli({"ports", "--json"});
    ::unsetenv("VORTAK_COM3");
    EXPECT_EQ(table.exitCode, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.contains("\nCOM3\t" + deviceOf(board) + "\t-\t-\t-\tyes\t-\n"))
        << table.out.toStdString();
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_TRUE(json.out.contains("{\"com\":[\"COM3\"],\"device\":\"" + deviceOf(board) +
                                  "\",\"by_id\":\"\",\"description\":\"\",\"usb\":\"\","
                                  "\"may_open\":true,\"problem\":\"\",\"crystal_khz\":null}\n"))
        << json.out.toStdString();
}

// The program answers --version, the help forms and plan's plain forms
// itself, before it loads its commands: each form, in each spelling and for
// each command, says what the commands say of it (a "--" after it makes
// them read it).
TEST(CommandLine, AnswersItsPlainFormsAsItsCommandsDo)
{
    std::vector<QStringList> forms = {{"--version"}, {"-v"}, {"--help"}, {"-h"}};
    for (const char* command :
         {"plan", "set", "sweep", "list", "decode", "plot", "preset", "reference", "ports"})
        for (const char* help : {"--help", "-h"}) {
            forms.push_back({help, command});
            forms.push_back({command, help});
        }
    const std::vector<QStringList> plans = {
        {"plan", "8000"},
        {"plan", "8000", "--csv", "5015"},
        {"plan", "--csv", "8000.5", "1990", "120000"},
        {"plan", "--json", "2020", "5000abc", "inf"},
        {"plan", "--all"},
        {"plan", "--all", "--csv"},
        {"plan", "--all", "--json", "--all"},
        {"plan", "--precise", "14318.18"},
        {"plan", "--precise", "--json", "--ref", "14318.18", "3579.545"},
        {"plan", "--precise", "--ref=14318.18", "3579.545"},
        {"plan", "--precise", "--ref", "3000", "8000"},
        {"plan", "--precise", "--all"},
        {"plan", "--precise"},
        {"plan"},
        {"plan", "--all", "8000"},
        {"plan", "--csv", "--json", "8000"},
    };
    forms.insert(forms.end(), plans.begin(), plans.end());
    for (const QStringList& form : forms) {
        SCOPED_TRACE(form.join(' ').toStdString());
        const Finished answered = cli(form);
        const Finished read = cli(form + QStringList{"--"});
        EXPECT_EQ(answered.exitCode, read.exitCode);
        EXPECT_EQ(answered.out.toStdString(), read.out.toStdString());
        EXPECT_EQ(answered.err.toStdString(), read.err.toStdString());
    }
}

// Without its commands beside it, the program still tells its version and
// help and plans, and says why it cannot run another command.
TEST(CommandLine, SaysItsCommandsAreMissing)
{
    const QTemporaryDir folder;
    const QString program = folder.filePath("vortak-cli");
    ASSERT_TRUE(QFile::copy(VORTAK_CLI, program));
    EXPECT_EQ(run(program, {"--version"}).out, "vortak-cli " VORTAK_VERSION "\n");
    EXPECT_TRUE(run(program, {"plan", "--help"}).out.startsWith("usage: vortak-cli plan "));
    EXPECT_EQ(run(program, {"plan", "8000"}).out, cli({"plan", "8000"}).out);
    const Finished command = run(program, {"decode", "56", "6", "3"});
    EXPECT_EQ(command.exitCode, 1);
    EXPECT_EQ(command.out, "");
    EXPECT_TRUE(command.err.startsWith("vortak-cli: its commands cannot be loaded: "))
        << command.err.toStdString();
}

// Scripts start the simulator as test equipment and read its exit status.
TEST(BoardSimulator, AnswersHelpAndRefusesBadUsage)
{
    const Finished help = run(VORTAK_SIM, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: vortak-sim")) << help.out.toStdString();
    const Finished bogus = run(VORTAK_SIM, {"--bogus"});
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_TRUE(bogus.err.contains("usage: vortak-sim")) << bogus.err.toStdString();
    EXPECT_EQ(run(VORTAK_SIM, {"--path-file"}).exitCode, 2);
    const Finished unwritable = run(VORTAK_SIM, {"--path-file", "/nonexistent/vortak/device"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains("cannot write /nonexistent/vortak/device"))
        << unwritable.err.toStdString();
}

// Bytes that begin no frame are said on a line of their own, before the
// frame that follows them.
TEST(BoardSimulator, SaysStrayBytesOnALineOfTheirOwn)
{
    SimulatedBoard board;
    const int line = ::open(board.device.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(line, 0);
    const unsigned char bytes[] = {7, 200, 65, 56, 6, 3};
    ASSERT_EQ(::write(line, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
    const QStringList said = boardLines(board, 2);
    ::close(line);
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    EXPECT_EQ(said[0], "stray bytes: 7 200");
    EXPECT_TRUE(said[1].startsWith("apply 65 56 6 3: code 0")) << said[1].toStdString();
}

// Stopped, the simulator first reads what has arrived: a frame, and two bytes
// of one begun but not finished, which counts as ignored. The bytes arrive
// while it is held (SIGSTOP), so that it has read none of them at the stop.
TEST(BoardSimulator, ReadsWhatHasArrivedBeforeItStops)
{
    SimulatedBoard board;
    const int line = ::open(board.device.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(line, 0);
    board.hold();
    const unsigned char bytes[] = {65, 56, 6, 3, 66, 56};
    ASSERT_EQ(::write(line, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
    ::close(line);
    EXPECT_EQ(board.stopWith(SIGTERM), 0);
    const std::vector<std::string> rest = board.rest();
    ASSERT_FALSE(rest.empty());
    EXPECT_TRUE(rest.front().starts_with("apply 65 56 6 3: ")) << rest.front();
    EXPECT_EQ(rest.back(), "vortak-sim: 1 applied, 0 stored, 1 ignored");
}

// Ctrl-C in its terminal, or a script's kill, stops the simulator as it
// should stop, with status 0.
TEST(BoardSimulator, StopsOnSigintAndSigterm)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        SimulatedBoard board;
        EXPECT_EQ(board.stopWith(signal), 0);
    }
}

double sumOfGaps(const QString& frame)
{
    const auto gaps = QRegularExpression("gaps (\\S+) (\\S+) (\\S+) ms").match(frame);
    return gaps.captured(1).toDouble() + gaps.captured(2).toDouble() + gaps.captured(3).toDouble();
}

TEST(CommandLine, SetsAndStoresOnTheBoard)
{
    SimulatedBoard board;

    const Finished applied = cli({"set", "15020", "--port", deviceOf(board)});
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, "apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +27.175 ppm\n");
    const Finished stored = cli({"set", "8000", "--port", deviceOf(board), "--store"});
    EXPECT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, "apply 65 56 6 3 (8000 kHz): output 8000.000 kHz, +0.000 ppm\nstore 66 "
                          "56 6 3 (8000 kHz): output 8000.000 kHz, +0.000 ppm\n");

    const QStringList frames = boardLines(board, 3);
    ASSERT_EQ(frames.size(), 3) << frames.join('\n').toStdString();
    EXPECT_TRUE(frames[0].startsWith("apply 65 60 88 47: code 4 (divide by 5), VDW 176, RDW 47, "
                                     "CLK2 15020.408 kHz"));
    EXPECT_TRUE(frames[1].startsWith("apply 65 56 6 3: code 0"));
    EXPECT_TRUE(frames[2].startsWith("store 66 56 6 3: code 0"));
}

// Pauses of 2 ms follow each apply byte, and none the store bytes. The
// simulator times the bytes as it reads them, and a pseudo-terminal may
// deliver one late, so only the sums of the gaps count; a busy machine that
// makes the simulator read late blurs even those, so one of a few tries must
// show both.
TEST(CommandLine, PausesFollowOnlyTheApplyBytes)
{
    SimulatedBoard board;
    QStringList frames;
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        cli({"set", "8000", "--port", deviceOf(board), "--store"});
        frames = boardLines(board, 2);
        ASSERT_EQ(frames.size(), 2) << frames.join('\n').toStdString();
        shown = sumOfGaps(frames[0]) >= 4.0 && sumOfGaps(frames[1]) < 2.0;
    }
    EXPECT_TRUE(shown) << frames.join('\n').toStdString();
}

// The line stalls after the apply frame, within the 2 ms pause after its
// last byte: the store frame cannot go out, and a script must learn that
// from the exit status. The stall is set as the apply frame's last byte
// arrives; on a busy machine the store frame may slip out first, so one of a
// few tries must show it, and every try must end as its frames did.
TEST(CommandLine, FailedStoreFrameEndsWithStatus1)
{
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        vortak::PseudoTerminal board;
        QProcess process;
        process.start(VORTAK_CLI,
                      {"set", "8000", "--port", QString::fromStdString(board.path), "--store"});
        const std::vector<int> applied = board.received(4, std::chrono::seconds(5));
        board.stallOutput(true);
        ASSERT_TRUE(process.waitForFinished(-1));
        board.stallOutput(false);
        std::vector<int> received = applied;
        for (const int byte : board.received(8 - applied.size(), std::chrono::milliseconds(100)))
            received.push_back(byte);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        SCOPED_TRACE(err.toStdString());
        if (received == std::vector<int>{65, 56, 6, 3, 66, 56, 6, 3}) {
            EXPECT_EQ(process.exitCode(), 0); // the store frame went out before the stall
            continue;
        }
        EXPECT_EQ(received, (std::vector<int>{65, 56, 6, 3}));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(out, "apply 65 56 6 3 (8000 kHz): output 8000.000 kHz, +0.000 ppm\n");
        EXPECT_TRUE(err.contains("stalled"));
        shown = true;
    }
    EXPECT_TRUE(shown) << "the store frame went out before the stall every time";
}

TEST(CommandLine, StalledLineFailsWithoutAPartialFrame)
{
    vortak::PseudoTerminal board;
    board.stallOutput(true);
    const Finished stalled = cli({"set", "8000", "--port", QString::fromStdString(board.path)});
    EXPECT_EQ(stalled.exitCode, 1);
    EXPECT_TRUE(stalled.err.contains("stalled: a byte could not go out within 300 ms"))
        << stalled.err.toStdString();
    EXPECT_EQ(stalled.out, "");
    board.stallOutput(false);
    EXPECT_EQ(board.received(1, std::chrono::milliseconds(100)), std::vector<int>{});
}

} // namespace
