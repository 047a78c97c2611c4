// vortak-cli's precise plans, decode, sweep, signals and messages, as a user
// meets them, against the board simulator and pseudo-terminals.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <thread>

#include "cli_process.h"
#include "pseudo_terminal.h"

namespace vortak {
namespace {

using namespace std::chrono_literals;

struct MessageRow {
    const char* shows;
    QStringList arguments;
    int exitCode;
    QString out; // contained in standard output
    QString err; // contained in standard error
};

const QString noPort = "/nonexistent/vortak-board";

const MessageRow messageRows[] = {
    {"precise table",
     {"plan", "--precise", "14318.18"},
     0,
     "  14318.18      -     20000    2   8  229090.909   9  55    58    27   137     14318.182"
     "      +0.127  inside\n",
     ""},
    {"precise csv with the reference",
     {"plan", "--precise", "--csv", "19200"},
     0,
     "\n19200,,20000,0,10,384000,3,40,56,20,3,19200,0,true,19200\n",
     ""},
    {"precise json",
     {"plan", "--precise", "--json", "--ref", "10000", "24576"},
     0,
     "{\"request_khz\":24576,\"error_ppm\":-62.33377659574468,\"word\":[59,227,45],"
     "\"fixed_bits\":\"00111\",\"reference_khz\":10000,",
     ""},
    {"a plus sign before a precise frequency",
     {"plan", "--precise", "--csv", "+15020"},
     0,
     "\n15020,,20000,7,6,",
     ""},
    {"the top edge is reached exactly",
     {"plan", "--precise", "--csv", "100000"},
     0,
     ",100000,0,true,100000\n",
     ""},
    {"beyond the top edge",
     {"plan", "--precise", "100000.001"},
     1,
     "",
     "vortak-cli: 100000.001 kHz is out of reach: from a 20000 kHz reference, with its VCO inside "
     "55 to 400 MHz, the chip makes 2750 to 100000 kHz"},
    {"the range follows the reference",
     {"plan", "--precise", "--ref", "14318.18", "99999"},
     1,
     "",
     "the chip makes 2750.598 to 99996.321 kHz"},
    {"just below the grid's range", {"plan", "1999.99"}, 1, "", "outside 2000 to 120000 kHz"},
    {"finer than 1 Hz",
     {"plan", "--precise", "14318.1818"},
     1,
     "",
     "vortak-cli: 14318.1818 kHz is finer than 1 Hz: --precise takes kHz to three decimals\n"},
    {"precise takes an exponent as the grid does",
     {"plan", "--precise", "--csv", "1e4", "1.4318182e4"},
     0,
     "\n10000,,20000,0,10,200000,1,7,56,3,129,10000,0,true,10000\n14318.182,,",
     ""},
    {"a precise batch goes on past a value out of reach, and names it alone",
     {"plan", "--precise", "--csv", "14318.18", "2000", "24576"},
     1,
     "\n14318.18,,20000,2,8,229090.9090909091,9,55,58,27,137,14318.181818181818,"
     "0.12698414310909753,true,14318.18\n24576,,",
     "vortak-cli: 2000 kHz is out of reach: from a 20000 kHz reference, with its VCO inside 55 to "
     "400 MHz, the chip makes 2750 to 100000 kHz\n"},
    {"set with a value out of range names it, without the usage",
     {"set", "200", "--port", noPort},
     2,
     "",
     "vortak-cli: 200 kHz is outside 2000 to 120000 kHz\n"},
    {"set's request off the grid: ppm against it",
     {"set", "15015", "--port", noPort},
     1,
     "",
     "vortak-cli: 15015 kHz is off the 20 kHz grid; using 15020 kHz\n"},
    {"a reference beyond the datasheet",
     {"plan", "--precise", "--ref", "30000", "10000"},
     2,
     "",
     "--ref 30000: the reference crystal must be 5000 to 27000 kHz"},
    {"the lowest reference crystal",
     {"decode", "--ref", "5000", "60", "88", "47"},
     0,
     "CLK2 3755.102 kHz from 5000 kHz;",
     ""},
    {"the highest reference crystal",
     {"decode", "--ref", "27000", "60", "88", "47"},
     0,
     "CLK2 20277.551 kHz from 27000 kHz;",
     ""},
    {"--ref without --precise", {"plan", "--ref", "10000", "8000"}, 2, "", "--ref needs --precise"},
    {"--all and --precise", {"plan", "--all", "--precise"}, 2, "", "--precise takes frequencies"},
    {"decode in text",
     {"decode", "60", "88", "47"},
     0,
     "60 88 47: code 4 (divide by 5), VDW 176, RDW 47, VCO 150204.082 kHz, CLK1 30040.816 kHz, "
     "CLK2 15020.408 kHz from 20000 kHz; inside the datasheet's limits\n",
     ""},
    {"decode in hexadecimal, two words",
     {"decode", "0x38", "0x16", "0xB2", "57", "20", "2"},
     0,
     "outside the datasheet's limits: VCO below 55 MHz\n57 20 2:",
     ""},
    {"decode in json from another crystal",
     {"decode", "--json", "--ref", "10000", "60", "88", "47"},
     0,
     "{\"word\":[60,88,47],\"fixed_bits\":\"00111\",\"reference_khz\":10000,\"divider_code\":4,"
     "\"output_divide\":5,\"rdw\":47,\"vdw\":176,\"vco_khz\":75102.04081632652,"
     "\"clk1_khz\":15020.408163265305,\"output_khz\":7510.204081632653,\"vco_in_range\":true,"
     "\"within_limits\":true,\"outside_limits\":[],\"clk2_khz\":7510.204081632653}\n",
     ""},
    {"decode warns of other fixed bits",
     {"decode", "252", "88", "47"},
     0,
     "code 4",
     "vortak-cli: warning: 252 88 47: Byte1 bits 7..3 are 11111, not 00111"},
    {"decode a byte too large",
     {"decode", "60", "256", "47"},
     2,
     "",
     "\"256\" is not a byte: 0 to 255"},
    {"decode a negative byte", {"decode", "60", "-1", "47"}, 2, "", "-1: a byte is 0 to 255"},
    {"decode two bytes", {"decode", "60", "88"}, 2, "", "three bytes for each word"},
    {"a negative frequency",
     {"set", "-15020", "--port", noPort},
     2,
     "",
     "vortak-cli: -15020: a frequency must be positive"},
    {"a negative frequency after --",
     {"plan", "--", "-15020"},
     1,
     "",
     "-15020 kHz: a frequency must be positive"},
    {"a COM port by its name",
     {"set", "15020", "--port", "COM3"},
     2,
     "",
     "--port COM3: a COM port is given by its number: --port 3 for COM3"},
    {"plan --store", {"plan", "--store", "8000"}, 2, "", "vortak-cli: plan takes no --store"},
    {"set --csv", {"set", "--csv", "8000", "--port", noPort}, 2, "", "set takes no --csv"},
    {"ports --all", {"ports", "--all"}, 2, "", "ports takes no --all"},
    {"decode --port", {"decode", "--port", "1", "60", "88", "47"}, 2, "", "decode takes no --port"},
    {"sweep --store",
     {"sweep", "10000", "10100", "20", "--port", noPort, "--dwell", "0", "--store"},
     2,
     "",
     "sweep takes no --store"},
    {"a sweep's step of 0 on the grid",
     {"sweep", "10000", "10100", "0", "--port", noPort, "--dwell", "0"},
     2,
     "",
     "vortak-cli: the step 0 must be a whole multiple of 20 kHz on the grid, 20 or more;"},
    {"a precise sweep's step of 0",
     {"sweep", "--precise", "10000", "10100", "0.000", "--port", noPort, "--dwell", "0"},
     2,
     "",
     "vortak-cli: the step 0.000 must be 0.001 kHz (1 Hz) or more, to 1 Hz\n"},
    {"a precise sweep's step finer than 1 Hz",
     {"sweep", "--precise", "10000", "10100", "0.0005", "--port", noPort, "--dwell", "0"},
     2,
     "",
     "vortak-cli: the step 0.0005 must be 0.001 kHz (1 Hz) or more, to 1 Hz\n"},
    {"the highest RDW from a 25.8 MHz crystal",
     {"plan", "--precise", "--csv", "--ref", "25800", "2779.231"},
     0,
     "\n2779.231,,25800,0,10,55600,127,131,56,65,255,2780,",
     ""},
    {"sweep off the grid's step",
     {"sweep", "10000", "10100", "30", "--port", noPort, "--dwell", "0"},
     2,
     "",
     "the step 30 must be a whole multiple of 20 kHz"},
    {"sweep without a dwell",
     {"sweep", "10000", "10100", "20", "--port", noPort},
     2,
     "",
     "sweep needs --dwell MS"},
    {"sweep with a negative dwell",
     {"sweep", "10000", "10100", "20", "--port", noPort, "--dwell", "-5"},
     2,
     "",
     "--dwell -5: the dwell is a whole number of ms"},
    {"sweep with a dwell beyond a day",
     {"sweep", "10000", "10100", "20", "--port", noPort, "--dwell", "86400001"},
     2,
     "",
     "--dwell 86400001: the dwell is a whole number of ms, 0 to 86400000"},
    {"sweep out of reach",
     {"sweep", "--precise", "2000", "3000", "1", "--port", noPort, "--dwell", "0"},
     2,
     "",
     "2000 kHz is out of reach"},
    {"a port's problem in the command line's name",
     {"set", "8000", "--port", noPort},
     1,
     "",
     "vortak-cli: /nonexistent/vortak-board: no such device"},
    {"help shows our options and an example for each command",
     {"--help"},
     0,
     "  vortak-cli decode 60 88 47\n",
     ""},
    {"--help-all is none of ours",
     {"--help-all"},
     2,
     "",
     "vortak-cli: unknown option --help-all; vortak-cli --help lists the options\n"},
    {"an option without its value, in our words",
     {"set", "8000", "--port"},
     2,
     "",
     "vortak-cli: --port needs a value after it\n"},
    {"a value for an option that takes none",
     {"plan", "--csv=yes", "8000"},
     2,
     "",
     "vortak-cli: --csv takes no value\n"},
    {"an unknown short option", {"plan", "-x", "8000"}, 2, "", "vortak-cli: unknown option -x;"},
    {"a command's help", {"set", "--help"}, 0, "usage: vortak-cli set [--precise", ""},
    {"a command's help before it", {"--help", "decode"}, 0, "  vortak-cli decode 60 88 47\n", ""},
};

bool isOurLine(const QString& line)
{
    return line.startsWith("vortak-cli: ") || line.startsWith("usage: vortak-cli ") ||
           line.startsWith("       vortak-cli ");
}

TEST(CommandLineMessages, AnswerEachCommandLineWithOurMessage)
{
    for (const MessageRow& row : messageRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cli(row.arguments);
        EXPECT_EQ(done.exitCode, row.exitCode) << done.err.toStdString();
        EXPECT_TRUE(done.out.contains(row.out)) << done.out.left(400).toStdString();
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
        for (const QString& line : done.err.split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(isOurLine(line)) << line.toStdString();
    }
}

TEST(CommandLineMessages, HelpNamesOnlyOurOptionsAndOneExampleForEachCommand)
{
    const QString help = cli({"--help"}).out;
    EXPECT_FALSE(help.contains("help-all"));
    for (const char* command : {"plan", "set", "sweep", "decode", "ports"})
        EXPECT_EQ(help.count(QRegularExpression(QString("\n  vortak-cli %1 ").arg(command) +
                                                "|\n  vortak-cli " + command + "\n")),
                  1)
            << command;
    for (const char* option : {"--all", "--csv", "--json", "--precise", "--ref KHZ", "--port PORT",
                               "--store", "--dwell MS", "--help", "--version"})
        EXPECT_TRUE(help.contains(option)) << option;
    EXPECT_TRUE(help.contains("5000 to\n                 27000 kHz as the datasheet allows"));
}

// Each command's help has its own usage and options, and no other command's.
TEST(CommandLineMessages, EachCommandsHelpIsItsOwn)
{
    const std::map<QString, QStringList> optionsOf = {
        {"plan", {"--all", "--csv", "--json", "--precise", "--ref"}},
        {"set", {"--precise", "--ref", "--port", "--store", "--wait"}},
        {"sweep", {"--precise", "--ref", "--port", "--dwell"}},
        {"decode", {"--ref", "--json"}},
        {"ports", {"--json"}},
    };
    const QStringList everyOption = {"--all",  "--csv",   "--json", "--precise", "--ref",
                                     "--port", "--store", "--wait", "--dwell"};
    for (const auto& [command, options] : optionsOf) {
        SCOPED_TRACE(command.toStdString());
        const Finished help = cli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith("usage: vortak-cli " + command + " "))
            << help.out.toStdString();
        for (const auto& [other, unused] : optionsOf)
            EXPECT_EQ(help.out.contains("vortak-cli " + other + " "), other == command)
                << other.toStdString();
        for (const QString& option : everyOption)
            EXPECT_EQ(help.out.contains("\n  " + option + " "), options.contains(option))
                << option.toStdString();
    }
}

// The keys every report of a word has, in their order: one vocabulary for
// plan, plan --precise and decode.
const QStringList wordKeys = {"word",          "fixed_bits", "reference_khz", "divider_code",
                              "output_divide", "rdw",        "vdw",           "vco_khz",
                              "clk1_khz",      "output_khz", "vco_in_range",  "within_limits",
                              "outside_limits"};

struct KeysRow {
    const char* shows;
    QStringList arguments;
    QStringList keys; // of every line, in order
};

// frequency_khz and clk2_khz are the names of 0.3.0, kept beside the new ones.
const KeysRow keyRows[] = {
    {"plan on the grid",
     {"plan", "--json", "8000", "14318.18", "2020"},
     QStringList{"request_khz", "grid_khz", "error_ppm"} + wordKeys + QStringList{"frequency_khz"}},
    {"plan --precise",
     {"plan", "--precise", "--json", "--ref", "14318.18", "3579.545"},
     QStringList{"request_khz", "error_ppm"} + wordKeys + QStringList{"frequency_khz"}},
    {"decode, a word outside the limits too",
     {"decode", "--json", "60", "88", "47", "57", "20", "2"},
     wordKeys + QStringList{"clk2_khz"}},
    {"ports",
     {"ports", "--json"},
     {"com", "device", "by_id", "description", "usb", "may_open", "problem"}},
};

QString manPage()
{
    QFile page(VORTAK_CLI_MAN_PAGE);
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << VORTAK_CLI_MAN_PAGE;
    return QString::fromUtf8(page.readAll());
}

// Each line of each command has exactly its keys, in order, and the manual
// names every one of them.
TEST(CommandLineJson, EachCommandHasItsKeysAndTheManualNamesThem)
{
    ::setenv("VORTAK_COM3", "/nonexistent/vortak-com3", 1); // a row for ports, at least
    const QString manual = manPage();
    for (const KeysRow& row : keyRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cli(row.arguments);
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        const QStringList lines = done.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            QStringList keys;
            for (const auto& key : QRegularExpression("\"([a-z0-9_]+)\":").globalMatch(line))
                keys << key.captured(1);
            EXPECT_EQ(keys, row.keys) << line.toStdString();
            EXPECT_FALSE(QJsonDocument::fromJson(line.toUtf8()).isNull()) << line.toStdString();
        }
        for (const QString& key : row.keys)
            EXPECT_TRUE(manual.contains(QRegularExpression("\\b" + key + "\\b")))
                << key.toStdString();
    }
    ::unsetenv("VORTAK_COM3");
}

std::vector<QJsonObject> jsonLines(const QString& out)
{
    std::vector<QJsonObject> objects;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return objects;
}

// Decoding what plan prints gives back what plan says the chip makes.
void expectDecodeGivesBack(const std::vector<QJsonObject>& plans,
                           const QStringList& referenceArguments)
{
    QStringList arguments = QStringList{"decode", "--json"} + referenceArguments;
    for (const QJsonObject& plan : plans)
        for (const QJsonValue byte : plan["word"].toArray())
            arguments << QString::number(byte.toInt());
    const Finished decoded = cli(arguments);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const auto words = jsonLines(decoded.out);
    ASSERT_EQ(words.size(), plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans[i]["request_khz"].toDouble());
        for (const QString& key : wordKeys)
            ASSERT_EQ(words[i][key], plans[i][key]) << key.toStdString();
        ASSERT_EQ(words[i]["clk2_khz"], plans[i]["output_khz"]);
    }
}

TEST(CommandLineDecode, GivesBackEveryWordThatPlanAllPrints)
{
    const Finished planned = cli({"plan", "--all", "--json"});
    ASSERT_EQ(planned.exitCode, 0);
    expectDecodeGivesBack(jsonLines(planned.out), {});
}

TEST(CommandLineDecode, GivesBackEveryPreciseWord)
{
    const QStringList frequencies = {"2750", "14318.18", "22579.2", "24576", "33333.333", "100000"};
    for (const QStringList& reference : {QStringList{}, QStringList{"--ref", "14318.18"}}) {
        const Finished planned =
            cli(QStringList{"plan", "--precise", "--json"} + reference +
                (reference.isEmpty() ? frequencies : QStringList{"3579.545", "50000"}));
        ASSERT_EQ(planned.exitCode, 0) << planned.err.toStdString();
        expectDecodeGivesBack(jsonLines(planned.out), reference);
    }
}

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
    const auto frames = board.timedLines(6);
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
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QString bytes = sent[int(i)].section(' ', 0, 4);
        EXPECT_TRUE(QString::fromStdString(frames[i].first).startsWith(bytes + ":"))
            << frames[i].first;
        if (i > 0) { // read by the test a little after each frame arrives, never before
            EXPECT_GE(frames[i].second - frames[i - 1].second, 150 - 10) << i;
        }
    }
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

TEST(CommandLineSignals, StopASweepInItsDwellAtOnce)
{
    SimulatedBoard board;
    QProcess process;
    process.start(VORTAK_CLI,
                  {"sweep", "10000", "12000", "20", "--port", deviceOf(board), "--dwell", "5000"});
    ASSERT_EQ(boardLines(board, 1).size(), 1);
    QElapsedTimer stopping;
    stopping.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished done = finish(process);
    EXPECT_LT(stopping.elapsed(), 2000);
    EXPECT_EQ(done.exitCode, 130) << done.err.toStdString();
    EXPECT_EQ(done.out, "apply 65 56 6 2 (10000 kHz): output 10000.000 kHz, +0.000 ppm\n");
    EXPECT_EQ(boardLines(board, 1).size(), 0) << "no later frame, and no bytes of one";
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

} // namespace
} // namespace vortak
