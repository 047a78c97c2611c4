// vortak-cli decode --csv: a column of words, from a file or standard input,
// as another program or plan --csv writes them.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli_process.h"

namespace vortak {
namespace {

// Feeds columns of words to vortak-cli decode --csv and checks the CSV that comes back. cliReading
// starts the program, writes the input to its standard input and closes it, and the table test
// compares the whole output for each row. The second test goes through a file instead: it saves
// what plan --all --csv prints, decodes that file and compares the two tables line by line.
Finished cliReading(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(VORTAK_CLI, arguments);
    process.write(input);
    // Without this the program would wait for more input and never see the end of its column.
    process.closeWriteChannel();
    return finish(process);
}

// Compared in full, so renaming or moving a column fails the rows that print it. This and
// word15020 must stay above columnRows, which builds its expected text from them when the program
// starts.
const QString header =
    "line,byte1,byte2,byte3,fixed_bits,reference_khz,divider_code,output_divide,rdw,vdw,vco_khz,"
    "clk1_khz,output_khz,vco_in_range,within_limits,outside_limits\n";
// The line for 60 88 47 without its line number, which each row puts in front. The VCO is 40000 *
// (176 + 8) / (47 + 2) = 150204.08 kHz; divided by 5 it is clk1_khz, and half of that is
// output_khz. The last column is empty because no limit is broken.
const QString word15020 = "60,88,47,00111,20000,4,5,47,176,150204.08163265305,30040.81632653061,"
                          "15020.408163265305,true,true,\n";

struct ColumnRow {
    const char* shows;
    // Added after decode --csv; file names go here too, and without one the program reads the
    // input below.
    QStringList options;
    QByteArray input;
    int exitCode;
    QString out; // all of standard output
    QString err; // contained in standard error
};

const ColumnRow columnRows[] = {
    {"each form of a word, blank lines and comments passed over, lines counted",
     {},
     "# read from the EEPROM\n60 88 47\n0x3C,0x58,0x2F\n\n0x3C582F\n3c582f\n",
     0,
     header + "2," + word15020 + "3," + word15020 + "5," + word15020 + "6," + word15020,
     ""},
    {"lines ending in CR LF, as on Windows",
     {},
     "60 88 47\r\n0x3c582f\r\n",
     0,
     header + "1," + word15020 + "2," + word15020,
     ""},
    {"a header with a column named word",
     {},
     "register,word\nR0,0x3C582F\n",
     0,
     header + "2," + word15020,
     ""},
    {"a header with byte1 to byte3, as plan --csv writes it",
     {},
     "request_khz,byte1,byte2,byte3\n15020,60,88,47\n",
     0,
     header + "2," + word15020,
     ""},
    {"a word from another crystal, outside the limits",
     {"--ref", "10000"},
     "56 22 178\n",
     0,
     header +
         "1,56,22,178,00111,10000,0,10,50,45,20384.615384615383,2038.4615384615383,"
         "1019.2307692307692,false,false,VCO below 55 MHz;reference / (RDW + 2) below 200 kHz\n",
     ""},
    {"a line that is no word is named, the others decoded, the status 1",
     {},
     "60 88 47\n60 88\n1\n0x1000000\n60 88 256\n3c582f\n",
     1,
     header + "1," + word15020 + "6," + word15020,
     "vortak-cli: standard input:2: \"60 88\" is not a word"},
    {"other fixed bits: decoded with the warning that names the line",
     {},
     "0 88 47\n",
     0,
     header + "1,0,88,47,00000,20000,0,10,47,176,150204.08163265305,15020.408163265305,"
              "7510.204081632653,true,true,\n",
     "vortak-cli: warning: standard input:1: 0 88 47: Byte1 bits 7..3 are 00000"},
    {"a byte column that is no byte",
     {},
     "byte1,byte2,byte3\n60,88,x\n",
     1,
     header,
     "standard input:2: \"60,88,x\" is not a word: its byte1, byte2 and byte3 are each 0 to 255"},
    {"a header naming no column of words",
     {},
     "request_khz,output_khz\n15020,15020.408\n",
     1,
     "",
     "standard input: the header \"request_khz,output_khz\" names no column of words"},
    {"nothing to read", {}, "", 0, header, ""},
    {"with --json", {"--json"}, "60 88 47\n", 2, "", "--csv and --json exclude each other"},
    {"two files", {"a.txt", "b.txt"}, "", 2, "", "decode --csv reads one file of words"},
    {"a file that is not there",
     {"/nonexistent/words.txt"},
     "",
     1,
     "",
     "vortak-cli: cannot read /nonexistent/words.txt: "},
};

TEST(CommandLineDecodeColumn, ReadsEachFormAndNamesWhatItCannot)
{
    for (const ColumnRow& row : columnRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cliReading(QStringList{"decode", "--csv"} + row.options, row.input);
        EXPECT_EQ(done.exitCode, row.exitCode) << done.err.toStdString();
        // Equality, not a fragment: a line left out, doubled or out of order fails.
        EXPECT_EQ(done.out, row.out);
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
        // Here an empty err means that standard error must be silent, which the contains check
        // above cannot show.
        if (row.err.isEmpty()) {
            EXPECT_TRUE(done.err.isEmpty()) << done.err.toStdString();
        }
    }
}

// Every word plan --all --csv writes reads back from its file to the output plan gives.
TEST(CommandLineDecodeColumn, ReadsBackEveryWordPlanWrites)
{
    const Finished planned = cli({"plan", "--all", "--csv"});
    ASSERT_EQ(planned.exitCode, 0);
    QTemporaryDir folder;
    QFile file(folder.filePath("plan.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(planned.out.toUtf8());
    // Closing writes out what is still buffered, so the program started next reads the complete
    // file.
    file.close();
    const Finished decoded = cli({"decode", "--csv", file.fileName()});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const QStringList plans = planned.out.split('\n', Qt::SkipEmptyParts);
    const QStringList words = decoded.out.split('\n', Qt::SkipEmptyParts);
    // Must hold before the loop, which pairs the lines by position and uses one index for both
    // lists.
    ASSERT_EQ(words.size(), plans.size());
    // The two tables do not share their column order, so values are looked up by the names in each
    // header.
    const QStringList planColumns = plans[0].split(',');
    const QStringList wordColumns = words[0].split(',');
    for (qsizetype i = 1; i < plans.size(); ++i) {
        const QStringList plan = plans[i].split(',');
        const QStringList word = words[i].split(',');
        // The values are compared as text, so both commands must print the same digits.
        for (const char* column : {"byte1", "byte2", "byte3", "output_khz", "vco_in_range"})
            ASSERT_EQ(word[wordColumns.indexOf(column)], plan[planColumns.indexOf(column)])
                << column << " of " << plans[i].toStdString();
    }
}

} // namespace
} // namespace vortak
