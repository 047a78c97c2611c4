/*
 * Decodes a column of words from a file or standard input into CSV, and holds the fixed-bits
 * warning that plain decode shares. Options and arguments are checked first, then the crystal is
 * found, then the input read, so a refusal costs no reading. After that, each line stands for
 * itself: a bad one is reported and left out, and the rest are still decoded.
 */
#include "cli/decode_csv.h"

#include <cstdio>
#include <iostream>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/input_text.h"
#include "cli/usage.h"
#include "cli/word_column.h"
#include "cli/word_fields.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

// The names of a word's JSON keys, its bytes apart, after the input's line.
const char* const header = "line,byte1,byte2,byte3,fixed_bits,reference_khz,divider_code,"
                           "output_divide,rdw,vdw,vco_khz,clk1_khz,output_khz,vco_in_range,"
                           "within_limits,outside_limits";

// The values must keep the order of the names in header, with RDW before VDW, the reverse of the
// text line in plain decode.
std::string csvRow(int line, const WordReport& r)
{
    const DecodedWord& d = r.decoded;
    std::string outside;
    // Limits are parted by semicolons, so several of them stay within the one last column instead
    // of adding columns.
    for (const std::string& limit : d.outsideLimits)
        outside += (outside.empty() ? "" : ";") + limit;
    const auto text = [](bool value) { return value ? "true" : "false"; };
    return std::to_string(line) + "," + std::to_string(r.word.Byte1) + "," +
           std::to_string(r.word.Byte2) + "," + std::to_string(r.word.Byte3) + "," +
           fixedBitsText(d.fixedBits) + "," + kHzText(r.referenceHz) + "," +
           std::to_string(d.words.dividerCode) + "," + std::to_string(d.outputDivide) + "," +
           std::to_string(d.words.RDW) + "," + std::to_string(d.words.VDW) + "," +
           shortestText(d.clocks.vcoKHz) + "," + shortestText(d.clocks.clk1KHz) + "," +
           shortestText(d.clocks.clk2KHz) + "," + text(r.vcoInRange()) + "," +
           text(d.outsideLimits.empty()) + "," + outside;
}

} // namespace

// where goes straight before the word, so it must bring its own ending, as in "words.csv:3: ", or
// be empty.
void warnOfOtherFixedBits(const std::string& where, const ProgrammingWord& word,
                          const DecodedWord& decoded)
{
    // Byte1 60 is 00111100 in binary, so its bits 7..3 are 00111 and nothing is said.
    if (decoded.fixedBits == fixedBits)
        return;
    std::cerr << "vortak-cli: warning: " << where << std::to_string(word.Byte1) << " "
              << std::to_string(word.Byte2) << " " << std::to_string(word.Byte3)
              << ": Byte1 bits 7..3 are " << fixedBitsText(decoded.fixedBits)
              << ", not 00111 as in every word Vortak sends: the board's other settings differ, "
                 "and CLK2 may not be CLK1 halved\n";
}

int decodeColumn(const QCommandLineParser& options, const QStringList& arguments)
{
    if (options.isSet("json"))
        return refuse("--csv and --json exclude each other");
    if (arguments.size() > 1)
        return refuse("decode --csv reads one file of words, or standard input");
    const OutputCrystal crystal = outputCrystal(options, AbsentBoard::Refused);
    if (!crystal.hertz)
        return crystal.failure;
    const auto& referenceHz = crystal.hertz;
    const auto input = readInputText(
        arguments.isEmpty() ? std::nullopt : std::optional(arguments[0].toStdString()));
    if (!input)
        return notRead;
    const WordColumn column = readWordColumn(input->text.toStdString());
    // A problem with the column as a whole ends the command before even the header is printed.
    if (!column.problem.empty()) {
        std::cerr << "vortak-cli: " << input->name << ": " << column.problem << std::endl;
        return notRead;
    }
    // The header goes in before any line is looked at, so input without a usable word still gives
    // it.
    std::string out = std::string(header) + "\n";
    int status = done;
    for (const ColumnLine& line : column.lines) {
        const std::string where = input->name + ":" + std::to_string(line.number) + ": ";
        if (!line.word) {
            std::cerr << "vortak-cli: " << where << line.problem << "\n";
            // Nothing sets the status back, so one unreadable line marks the whole run even when
            // later lines decode well.
            status = notRead;
            continue;
        }
        const WordReport report = reportOf(*line.word, *referenceHz);
        warnOfOtherFixedBits(where, *line.word, report.decoded);
        out += csvRow(line.number, report) + "\n";
    }
    // The rows go out together at the end, after the messages about single lines.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return status;
}

} // namespace vortak::cli
