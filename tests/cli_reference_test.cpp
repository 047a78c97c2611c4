// Each board's crystal as a user keeps it: written in kHz or ppm, refused
// out of bounds, listed, cleared and edited by hand, in a configuration
// folder of the test's own; and --precise planning for it on the board.
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli_process.h"

namespace vortak {
namespace {

// vortak-cli with XDG_CONFIG_HOME in a folder of its own, removed after.
struct Config {
    QTemporaryDir folder;
    QString crystalsPath() const { return folder.filePath("vortak/crystals"); }

    Finished cli(const QStringList& arguments, const QString& com1 = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", folder.path());
        if (!com1.isEmpty())
            environment.insert("VORTAK_COM1", com1);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(VORTAK_CLI, arguments);
        return finish(process);
    }
    QString crystals() const
    {
        QFile file(crystalsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void write(const QString& text) const
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath("vortak")));
        QFile file(crystalsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
};

// /dev/null stands for a board: a character device any user may write.
const QString board = "/dev/null";

struct CrystalRow {
    const char* given;
    int exitCode;
    const char* listed; // what reference lists after it, or the problem said
};

const CrystalRow crystalRows[] = {
    {"19999.952", 0, "/dev/null 19999.952 kHz"},
    {"+19999.952", 0, "/dev/null 19999.952 kHz"},
    {"2e4", 0, "/dev/null 20000 kHz"},
    {"5000", 0, "/dev/null 5000 kHz"},
    {"27000", 0, "/dev/null 27000 kHz"},
    {"-2.4ppm", 0, "/dev/null 19999.952 kHz (-2.4ppm)"},
    {"+1000ppm", 0, "/dev/null 20020 kHz (+1000ppm)"},
    {"-1000ppm", 0, "/dev/null 19980 kHz (-1000ppm)"},
    {"0.025ppm", 0, "/dev/null 20000.001 kHz (0.025ppm)"}, // half a Hz, away from zero
    {"-0.024ppm", 0, "/dev/null 20000 kHz (-0.024ppm)"},
    {"4999.999", 2, "4999.999 kHz: a crystal must be 5000 to 27000 kHz"},
    {"27000.001", 2, "27000.001 kHz: a crystal must be 5000 to 27000 kHz"},
    {"19999.9525", 2, "a crystal is taken to 1 Hz"},
    {"19999,952", 2, "\"19999,952\" is not a decimal number of kHz"},
    {"1000.001ppm", 2, "1000.001ppm: a correction is within -1000ppm to +1000ppm"},
    {"-1000.001ppm", 2, "-1000.001ppm: a correction is within -1000ppm to +1000ppm"},
    {"2,4ppm", 2, "2,4ppm: not a correction in ppm, such as -2.4ppm"},
    {"ppm", 2, "\"ppm\" is not a decimal number of kHz"},
};

TEST(BoardCrystal, TakesKHzAndPpmWithinTheirBoundsAndNamesWhatIsWrong)
{
    for (const CrystalRow& row : crystalRows) {
        SCOPED_TRACE(row.given);
        const Config config;
        const Finished kept = config.cli({"reference", board, row.given});
        EXPECT_EQ(kept.exitCode, row.exitCode) << kept.err.toStdString();
        if (row.exitCode != 0) {
            EXPECT_TRUE(kept.err.contains(row.listed)) << kept.err.toStdString();
            EXPECT_FALSE(QFile::exists(config.crystalsPath()));
            continue;
        }
        const Finished listed = config.cli({"reference"});
        EXPECT_EQ(listed.exitCode, 0);
        EXPECT_EQ(listed.out.toStdString(), std::string(row.listed) + "\n");
    }
}

TEST(BoardCrystal, IsWrittenReadBackReplacedAndClearedInAFileAPersonEdits)
{
    const Config config;
    config.write("# my boards\r\n/dev/zero 20000.1\r\n\r\n");
    const Finished kept = config.cli({"reference", board, "-2.4ppm"});
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_EQ(kept.err.toStdString(), "");
    EXPECT_EQ(config.crystals().toStdString(),
              "# my boards\r\n/dev/zero 20000.1\r\n\r\n/dev/null -2.4ppm\r\n");
    EXPECT_EQ(config.cli({"reference", board, "19999.95"}).exitCode, 0);
    EXPECT_EQ(config.crystals().toStdString(),
              "# my boards\r\n/dev/zero 20000.1\r\n\r\n/dev/null 19999.95\r\n");
    const Finished listed = config.cli({"reference"});
    EXPECT_EQ(listed.out.toStdString(), "/dev/zero 20000.1 kHz\n/dev/null 19999.95 kHz\n");
    EXPECT_EQ(config.cli({"reference", "--clear", board}).exitCode, 0);
    EXPECT_EQ(config.crystals().toStdString(), "# my boards\r\n/dev/zero 20000.1\r\n\r\n");
    const Finished again = config.cli({"reference", board, "--clear"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out.toStdString(), "no crystal kept for /dev/null\n");

    // A line a person mistyped is named; --precise never plans past it for 20000 kHz.
    config.write("/dev/zero 20000,1\n");
    const Finished bad = config.cli({"reference"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(config.crystalsPath() + ":1: \"/dev/zero 20000,1\":"))
        << bad.err.toStdString();
    const Finished unplanned = config.cli({"set", "--precise", "14318.18", "--port", "/dev/zero"});
    EXPECT_EQ(unplanned.exitCode, 2);
    EXPECT_TRUE(unplanned.err.contains(":1: \"/dev/zero 20000,1\":"))
        << unplanned.err.toStdString();
    EXPECT_EQ(config.cli({"reference", "/dev/zero", "--clear"}).exitCode, 0);
    EXPECT_EQ(config.crystals().toStdString(), "");
}

TEST(BoardCrystal, NamesABoardThatIsNotThereAndKeepsNothingForIt)
{
    const Config config;
    const Finished missing = config.cli({"reference", "/dev/no-such-board", "19999.952"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("no board at /dev/no-such-board: no such device"))
        << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(config.crystalsPath()));
    const Finished wrong = config.cli({"reference", board});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(config.cli({"reference", board, "20000", "--clear"}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(config.crystalsPath()));

    // A configuration folder that cannot be made: said, and not kept.
    QFile blocking(config.folder.filePath("vortak"));
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    const Finished unwritten = config.cli({"reference", board, "19999.952"});
    EXPECT_EQ(unwritten.exitCode, 1);
    EXPECT_TRUE(unwritten.err.contains("cannot write " + config.crystalsPath()))
        << unwritten.err.toStdString();
}

// plan, decode and plot --port BOARD report what the chip makes from the
// board's kept crystal, in either form it was kept in, and from 20000 kHz
// when none is kept; the grid's word stays the window's, and --precise plans
// for the crystal as --ref would. ports shows the crystal kept.
struct ReportRow {
    QStringList arguments;      // with --port /dev/null
    const char* fromTheCrystal; // what the output holds from 19999.952 kHz
    const char* from20000;      // and from 20000 kHz, when none is kept
    QStringList sameAs = {};    // a command whose output it equals from the crystal
};

const ReportRow reportRows[] = {
    {{"plan", "--json", "15020"},
     "\"word\":[60,88,47],\"fixed_bits\":\"00111\",\"reference_khz\":19999.952,",
     "\"word\":[60,88,47],\"fixed_bits\":\"00111\",\"reference_khz\":20000,"},
    {{"plan", "--json", "15020"},
     "\"output_khz\":15020.372114285714,",
     "\"output_khz\":15020.408163265305,"},
    {{"plan", "15020"}, " 15020 19999.952    4 ", " 15020     20000    4 "},
    {{"plan", "--all", "--csv"}, "\n15020,15020,19999.952,4,5,", "\n15020,15020,20000,4,5,"},
    {{"plan", "--precise", "--csv", "9475.984", "14926.638"},
     "9475.984,,19999.952,",
     "9475.984,,20000,",
     {"plan", "--precise", "--csv", "--ref", "19999.952", "9475.984", "14926.638"}},
    {{"decode", "60", "88", "47"},
     "CLK2 15020.372 kHz from 19999.952 kHz;",
     "CLK2 15020.408 kHz from 20000 kHz;",
     {"decode", "--ref", "19999.952", "60", "88", "47"}},
    {{"decode", "--json", "60", "88", "47"},
     "\"output_khz\":15020.372114285714,",
     "\"output_khz\":15020.408163265305,"},
    {{"plot", "--svg", "-", "15000", "15100"},
     "grid, from a 19999.952 kHz crystal<",
     "grid, from a 20000 kHz crystal<"},
    {{"plot", "--precise", "--svg", "-", "9000", "10000"},
     "from a 19999.952 kHz crystal<",
     "from a 20000 kHz crystal<",
     {"plot", "--precise", "--ref", "19999.952", "--svg", "-", "9000", "10000"}},
};

TEST(BoardCrystal, PlanDecodeAndPlotReportTheOutputFromTheBoardsCrystal)
{
    for (const char* kept : {"19999.952", "-2.4ppm", ""}) {
        const Config config;
        if (*kept) {
            ASSERT_EQ(config.cli({"reference", board, kept}).exitCode, 0);
        }
        for (const ReportRow& row : reportRows) {
            SCOPED_TRACE(std::string(kept) + ": " + row.arguments.join(' ').toStdString());
            const Finished reported = config.cli(row.arguments + QStringList{"--port", board});
            EXPECT_EQ(reported.exitCode, 0) << reported.err.toStdString();
            EXPECT_TRUE(reported.out.contains(*kept ? row.fromTheCrystal : row.from20000))
                << reported.out.left(2000).toStdString();
            if (*kept && !row.sameAs.isEmpty()) {
                EXPECT_EQ(reported.out, config.cli(row.sameAs).out);
            }
            if (!*kept) { // the board without a crystal is reported as without --port
                EXPECT_EQ(reported.out, config.cli(row.arguments).out);
            }
        }
    }
}

TEST(BoardCrystal, PortsShowsTheCrystalKeptForEachBoard)
{
    const Config config;
    const Finished none = config.cli({"ports"}, board);
    EXPECT_TRUE(none.out.startsWith("com\tdevice\tby-id\tdescription\tusb\taccess\tcrystal\n"));
    EXPECT_TRUE(none.out.contains("COM1\t/dev/null\t-\t-\t-\tyes\t-\n")) << none.out.toStdString();
    ASSERT_EQ(config.cli({"reference", board, "-2.4ppm"}).exitCode, 0);
    const Finished kept = config.cli({"ports"}, board);
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_TRUE(kept.out.contains("COM1\t/dev/null\t-\t-\t-\tyes\t19999.952 kHz (-2.4ppm)\n"))
        << kept.out.toStdString();
    EXPECT_TRUE(config.cli({"ports", "--json"}, board)
                    .out.contains("\"device\":\"/dev/null\",\"by_id\":\"\",\"description\":\"\","
                                  "\"usb\":\"\",\"may_open\":true,\"problem\":\"\","
                                  "\"crystal_khz\":19999.952}"));
    config.write("/dev/null 19999,952\n");
    const Finished unreadable = config.cli({"ports", "--json"}, board);
    EXPECT_EQ(unreadable.exitCode, 0);
    EXPECT_TRUE(unreadable.out.contains("\"crystal_khz\":null,\"crystal_unreadable\":true}"))
        << unreadable.out.toStdString();
    EXPECT_TRUE(unreadable.err.contains(":1: \"/dev/null 19999,952\":"))
        << unreadable.err.toStdString();
    EXPECT_TRUE(config.cli({"ports"}, board).out.contains("\tyes\tunreadable\n"));
}

// A board that is not there, a line that cannot be read and a second crystal
// are each refused, with nothing reported for 20000 kHz in their place.
struct RefusalRow {
    const char* crystals; // the file's text
    QStringList arguments;
    int exitCode;
    const char* said;
};

const RefusalRow refusalRows[] = {
    {"",
     {"plan", "15020", "--port", "/dev/no-such-board"},
     1,
     "no board at /dev/no-such-board: no such device"},
    {"",
     {"plan", "--precise", "15020", "--port", "/dev/no-such-board"},
     1,
     "no board at /dev/no-such-board"},
    {"",
     {"decode", "60", "88", "47", "--port", "/dev/no-such-board"},
     1,
     "no board at /dev/no-such-board"},
    {"", {"decode", "--csv", "--port", "/dev/no-such-board"}, 1, "no board at /dev/no-such-board"},
    {"",
     {"plot", "--svg", "-", "--port", "/dev/no-such-board"},
     1,
     "no board at /dev/no-such-board"},
    {"/dev/null 19999,952\n",
     {"plan", "15020", "--port", "/dev/null"},
     1,
     ":1: \"/dev/null 19999,952\": \"19999,952\" is not a decimal number of kHz"},
    {"/dev/null 19999,952\n",
     {"decode", "60", "88", "47", "--port", "/dev/null"},
     1,
     ":1: \"/dev/null 19999,952\""},
    {"/dev/null 19999,952\n",
     {"plot", "--precise", "--svg", "-", "--port", "/dev/null"},
     1,
     ":1: \"/dev/null 19999,952\""},
    {"",
     {"decode", "--ref", "20000", "60", "88", "47", "--port", "/dev/null"},
     2,
     "--ref and --port both name the crystal"},
    {"",
     {"plan", "--precise", "--ref", "20000", "15020", "--port", "/dev/null"},
     2,
     "--ref and --port both name the crystal"},
    {"", {"plan", "--ref", "20000", "15020", "--port", "/dev/null"}, 2, "--ref needs --precise"},
};

TEST(BoardCrystal, ReportsNothingForABoardItCannotTellTheCrystalOf)
{
    for (const RefusalRow& row : refusalRows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const Config config;
        if (*row.crystals)
            config.write(row.crystals);
        const Finished refused = config.cli(row.arguments);
        EXPECT_EQ(refused.exitCode, row.exitCode);
        EXPECT_EQ(refused.out.toStdString(), "");
        EXPECT_TRUE(refused.err.contains(row.said)) << refused.err.toStdString();
    }
}

// The word --precise sends for a board calibrated at -2.4 ppm is the one
// planned for its measured crystal, 19999.952 kHz (the precise search, which
// plan_test holds to a brute force over every setting from that crystal);
// the grid's word does not change. At these requests a 20000 kHz crystal's
// nearest word is another.
TEST(BoardCrystal, PreciseSetPlansForTheBoardsMeasuredCrystal)
{
    const Config config;
    SimulatedBoard simulated;
    const QString device = deviceOf(simulated);
    ASSERT_EQ(config.cli({"reference", device, "-2.4ppm"}).exitCode, 0);
    for (const char* kHz : {"3343.999", "9475.984", "10059.983", "14926.638"}) {
        SCOPED_TRACE(kHz);
        const Finished planned =
            config.cli({"plan", "--precise", "--ref", "19999.952", "--csv", kHz});
        const QStringList cells = planned.out.split('\n').value(1).split(',');
        ASSERT_GE(cells.size(), 11);
        const QString bytes = cells[8] + " " + cells[9] + " " + cells[10];
        const Finished sent = config.cli({"set", "--precise", kHz, "--port", device});
        EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
        EXPECT_TRUE(sent.out.startsWith("apply 65 " + bytes + " (")) << sent.out.toStdString();
        EXPECT_TRUE(sent.out.endsWith(" with this board's crystal 19999.952 kHz\n"))
            << sent.out.toStdString();
        const Finished given =
            config.cli({"set", "--precise", "--ref", "20000", kHz, "--port", device});
        EXPECT_FALSE(given.out.contains("this board's crystal")) << given.out.toStdString();
        EXPECT_FALSE(given.out.startsWith("apply 65 " + bytes + " (")) // the crystal matters here
            << given.out.toStdString();
    }
}

// On the grid set, sweep and list send the window's word whatever crystal is
// kept, and report what the chip makes of it from the board's crystal, as
// plan --port does; without one kept, from 20000 kHz as before.
struct GridSendRow {
    QStringList arguments;      // then --port and the board; LIST is a file of 15020 and 86420
    const char* fromTheCrystal; // standard output with 19999.952 kHz (-2.4ppm) kept
    const char* from20000;      // and with none kept
};

const char* const with19999952 = " with this board's crystal 19999.952 kHz\n";

const GridSendRow gridSendRows[] = {
    {{"set", "15020"},
     "apply 65 60 88 47 (15020 kHz): output 15020.372 kHz, +24.775 ppm",
     "apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +27.175 ppm\n"},
    {{"set", "15015", "--store"},
     "apply 65 60 88 47 (15020 kHz): output 15020.372 kHz, +357.783 ppm against 15015 kHz",
     "apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +360.184 ppm against 15015 kHz\n"
     "store 66 60 88 47 (15020 kHz): output 15020.408 kHz, +360.184 ppm against 15015 kHz\n"},
    {{"sweep", "15020", "15040", "20", "--dwell", "0"},
     "apply 65 60 43 23 (15040 kHz): output 15039.964 kHz, -2.400 ppm",
     "apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +27.175 ppm\n"
     "apply 65 60 43 23 (15040 kHz): output 15040.000 kHz, +0.000 ppm\n"},
    {{"list", "LIST", "--dwell", "0"},
     "apply 65 57 56 140 (86420 kHz): output 86428.364 kHz, +96.783 ppm",
     "apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +27.175 ppm\n"
     "apply 65 57 56 140 (86420 kHz): output 86428.571 kHz, +99.183 ppm\n"},
    {{"set", "--json", "15020"},
     "{\"frame\":\"apply\",\"bytes\":[65,60,88,47],\"earlier_frame_in_doubt\":null,"
     "\"request_khz\":15020,\"grid_khz\":15020,\"error_ppm\":24.774",
     "{\"frame\":\"apply\",\"bytes\":[65,60,88,47],\"earlier_frame_in_doubt\":null,"
     "\"request_khz\":15020,\"grid_khz\":15020,\"error_ppm\":27.174651485027976,\"word\":[60,"
     "88,47],\"fixed_bits\":\"00111\",\"reference_khz\":20000,\"divider_code\":4,\"output_"
     "divide\":5,\"rdw\":47,\"vdw\":176,\"vco_khz\":150204.08163265305,\"clk1_khz\":30040."
     "81632653061,\"output_khz\":15020.408163265305,\"vco_in_range\":true,\"within_limits\":"
     "true,\"outside_limits\":[],\"frequency_khz\":15020}\n"},
};

TEST(BoardCrystal, GridSetSweepAndListReportTheOutputFromTheBoardsCrystal)
{
    for (const char* kept : {"-2.4ppm", ""}) {
        for (const GridSendRow& row : gridSendRows) {
            SCOPED_TRACE(std::string(kept) + ": " + row.arguments.join(' ').toStdString());
            const Config config;
            SimulatedBoard simulated;
            const QString device = deviceOf(simulated);
            if (*kept) {
                ASSERT_EQ(config.cli({"reference", device, kept}).exitCode, 0);
            }
            QFile list(config.folder.filePath("list"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write("15020\n86420\n");
            list.close();
            QStringList arguments = row.arguments;
            arguments.replaceInStrings(QRegularExpression("^LIST$"), list.fileName());
            const Finished sent = config.cli(arguments + QStringList{"--port", device});
            EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
            // The board acted on the frames printed, the window's words whatever the crystal.
            const std::vector<std::string> acted = simulated.finish();
            const QStringList lines = sent.out.split('\n', Qt::SkipEmptyParts);
            ASSERT_GT(acted.size(), std::size_t(lines.size()));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString frame = row.arguments.contains("--json")
                                          ? "apply 65 60 88 47"
                                          : lines[i].section(" (", 0, 0);
                EXPECT_TRUE(acted[std::size_t(i)].starts_with(frame.toStdString() + ":"))
                    << acted[std::size_t(i)];
            }
            if (!*kept) {
                EXPECT_EQ(sent.out.toStdString(), row.from20000);
                continue;
            }
            EXPECT_TRUE(sent.out.contains(row.fromTheCrystal)) << sent.out.toStdString();
            if (row.arguments.contains("--json")) {
                EXPECT_TRUE(sent.out.contains("\"reference_khz\":19999.952,"));
                EXPECT_TRUE(sent.out.contains("\"output_khz\":15020.372114285714,"));
                continue;
            }
            for (const QString& line : lines)
                EXPECT_TRUE((line + "\n").endsWith(with19999952)) << line.toStdString();
        }
    }
}

} // namespace
} // namespace vortak
