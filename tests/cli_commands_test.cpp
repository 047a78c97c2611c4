// vortak-cli's messages and help, as a user meets them: each command line
// answered with its output, its message in the program's own words and its
// exit status.
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

#include "cli_process.h"

namespace vortak {
namespace {

// Runs vortak-cli with one command line after another and holds its output, messages and exit
// status against expected text. The first test walks a table of command lines, looks for a
// fragment in each stream, and passes every non-empty line of standard error through isOurLine, so
// that wording from elsewhere fails. The other two tests read the help: the general one for its
// options and its examples, then each command's own for what it must and must not list. No board
// is needed, since the ports named are a path with no device or a name that is refused.
struct MessageRow {
    const char* shows;
    QStringList arguments;
    // In these rows 2 goes with a command line that is refused and 1 with a value or port that
    // fails. The commands differ here: plan answers 1 for 1999.99 kHz, below the grid's range,
    // while set answers 2 for 200 kHz.
    int exitCode;
    // Only a fragment, so a row can stop before the digits it does not care about. A fragment that
    // begins with a line break also proves that the text starts a line, as the precise CSV rows do
    // to skip the header.
    QString out; // contained in standard output
    // A fragment ending in a line break also pins the end of the message, so nothing may be added
    // after it on that line.
    QString err; // contained in standard error
};

// Lets a row reach the opening of the port and fail there with status 1, as setting 8000 kHz does.
// A row that uses it and expects 2 therefore shows that the arguments were refused instead of the
// port.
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
    {"trailing zeros are no finer than 1 Hz",
     {"plan", "--precise", "--csv", "14318.1800"},
     0,
     "\n14318.18,,20000,2,8,229090.9090909091,9,55,58,27,137,",
     ""},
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
    {"decode --wait", {"decode", "--wait", "1", "60", "88", "47"}, 2, "", "decode takes no --wait"},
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

// Takes one line without its line break and tells by its start alone whether the program worded
// it. A new kind of line on standard error has to fit one of these starts or be added here.
bool isOurLine(const QString& line)
{
    // The third start is seven spaces, the width of "usage: ", so it accepts the further lines of
    // a usage text aligned under the first.
    return line.startsWith("vortak-cli: ") || line.startsWith("usage: vortak-cli ") ||
           line.startsWith("       vortak-cli ");
}

// The checks are EXPECT, not ASSERT, so one wrong row does not hide the rows after it, and the
// trace names the row that failed.
TEST(CommandLineMessages, AnswerEachCommandLineWithOurMessage)
{
    for (const MessageRow& row : messageRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cli(row.arguments);
        // Standard error is printed on a mismatch because it usually says why the status differs.
        EXPECT_EQ(done.exitCode, row.exitCode) << done.err.toStdString();
        // The failure shows only the first 400 characters, enough to recognise the output without
        // flooding the log.
        EXPECT_TRUE(done.out.contains(row.out)) << done.out.left(400).toStdString();
        // Any text contains an empty fragment, so a row with an empty err puts no demand on the
        // message here; its lines still go through the check below.
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
        // Empty parts are skipped because the text after the last line break would otherwise count
        // as a line, and isOurLine would refuse it.
        for (const QString& line : done.err.split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(isOurLine(line)) << line.toStdString();
    }
}

// Looks at the general help as a whole. The exit status of --help is checked by its row in the
// table above.
TEST(CommandLineMessages, HelpNamesOnlyOurOptionsAndOneExampleForEachCommand)
{
    const QString help = cli({"--help"}).out;
    EXPECT_FALSE(help.contains("help-all"));
    // An example is a line indented by exactly two spaces, which keeps the deeper usage lines out
    // of the count. The first alternative matches a command followed by arguments, the second a
    // command standing alone on its line. The count must be 1, so both a missing example and a
    // second one fail.
    for (const char* command : {"plan", "set", "sweep", "decode", "ports"})
        EXPECT_EQ(help.count(QRegularExpression(QString("\n  vortak-cli %1 ").arg(command) +
                                                "|\n  vortak-cli " + command + "\n")),
                  1)
            << command;
    // Options that take a value are looked up together with its placeholder, so --ref without KHZ
    // after it would fail.
    for (const char* option : {"--all", "--csv", "--json", "--precise", "--ref KHZ", "--port PORT",
                               "--store", "--dwell MS", "--help", "--version"})
        EXPECT_TRUE(help.contains(option)) << option;
    // The text is matched across its line break and the indentation after it, so rewrapping this
    // paragraph of the help means changing this line too. The limits are the ones the --ref rows
    // above try at both ends.
    EXPECT_TRUE(help.contains("5000 to\n                 27000 kHz as the datasheet allows"));
}

// Each command's help has its own usage and options, and no other command's.
TEST(CommandLineMessages, EachCommandsHelpIsItsOwn)
{
    // Holds what each command's help must list. It agrees with the refusals in the table above:
    // set has no --csv here, and there set --csv is answered with "set takes no --csv".
    const std::map<QString, QStringList> optionsOf = {
        {"plan", {"--all", "--csv", "--json", "--precise", "--ref", "--port"}},
        {"set", {"--precise", "--ref", "--port", "--store", "--wait", "--json"}},
        {"sweep", {"--precise", "--ref", "--port", "--dwell", "--json"}},
        {"decode", {"--ref", "--port", "--json", "--csv"}},
        {"ports", {"--json"}},
        {"plot", {"--precise", "--ref", "--port", "--svg"}},
    };
    // The options looked for in every command's help. One that is added to the map but not here
    // would go unchecked.
    const QStringList everyOption = {"--all",  "--csv",   "--json", "--precise", "--ref",
                                     "--port", "--store", "--wait", "--dwell",   "--svg"};
    for (const auto& [command, options] : optionsOf) {
        SCOPED_TRACE(command.toStdString());
        // Asks for the help after the command, with no frequency, port or dwell, so help must come
        // before any complaint about missing arguments.
        const Finished help = cli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        // The usage must be the very first text, and the space after the name keeps a longer
        // command name from matching.
        EXPECT_TRUE(help.out.startsWith("usage: vortak-cli " + command + " "))
            << help.out.toStdString();
        // Works in both directions: the command's own name must appear after vortak-cli, and that
        // of each other command in the map must not.
        for (const auto& [other, unused] : optionsOf)
            EXPECT_EQ(help.out.contains("vortak-cli " + other + " "), other == command)
                << other.toStdString();
        // The line break and two spaces find an option only where its entry starts, so a mention
        // within another option's description does not count. Comparing the two answers catches an
        // option that is missing as well as one that does not belong.
        for (const QString& option : everyOption)
            EXPECT_EQ(help.out.contains("\n  " + option + " "), options.contains(option))
                << option.toStdString();
    }
}
} // namespace
} // namespace vortak
