// vortak-cli decode: what the chip makes of programming words, such as ones
// read back from the board's EEPROM; with --csv, of a column of them.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/commands.h"
#include "cli/decode_csv.h"
#include "cli/usage.h"
#include "cli/word_fields.h"
#include "plan/number_text.h"
#include "plan/word_decode.h"

namespace vortak::cli {

namespace {

// The separator is left out while the text is still empty, so none stands before the first part.
std::string joined(const std::vector<std::string>& parts, const std::string& between)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

std::string wordText(const ProgrammingWord& word)
{
    return std::to_string(word.Byte1) + " " + std::to_string(word.Byte2) + " " +
           std::to_string(word.Byte3);
}

// One line for a reader: kHz values are fixed to three decimals here, while jsonLine() gives CLK2
// in shortestText's form. The limits that are broken are named at the end, or the word is said to
// be inside them.
std::string textLine(const ProgrammingWord& word, const DecodedWord& d, long long referenceHz)
{
    const std::string clocks = "VCO " + fixedText(d.clocks.vcoKHz, 3) + " kHz, CLK1 " +
                               fixedText(d.clocks.clk1KHz, 3) + " kHz, CLK2 " +
                               fixedText(d.clocks.clk2KHz, 3) + " kHz";
    return wordText(word) + ": code " + std::to_string(d.words.dividerCode) + " (divide by " +
           std::to_string(d.outputDivide) + "), VDW " + std::to_string(d.words.VDW) + ", RDW " +
           std::to_string(d.words.RDW) + ", " + clocks + " from " + kHzText(referenceHz) +
           " kHz; " +
           (d.outsideLimits.empty()
                ? "inside the datasheet's limits"
                : "outside the datasheet's limits: " + joined(d.outsideLimits, ", "));
}

// The word's fields, and clk2_khz, the 0.3.0 name of output_khz.
std::string jsonLine(const ProgrammingWord& word, long long referenceHz)
{
    // The report is made from the word and the reference, so this needs no DecodedWord passed in,
    // unlike textLine().
    const WordReport report = reportOf(word, referenceHz);
    return "{" + wordJsonFields(report) +
           ",\"clk2_khz\":" + shortestText(report.decoded.clocks.clk2KHz) + "}";
}

} // namespace

// Decodes words given as arguments, all against one reference. Nothing is printed on standard
// output unless the crystal is found and every argument has been accepted as part of a word.
int decode(const QCommandLineParser& options, const QStringList& arguments)
{
    // Handed over before the crystal is looked up, since decodeColumn() does that itself after its
    // own checks of the options.
    if (options.isSet("csv"))
        return decodeColumn(options, arguments);
    const OutputCrystal crystal = outputCrystal(options, AbsentBoard::Refused);
    if (!crystal.hertz)
        return crystal.failure;
    const auto& referenceHz = crystal.hertz;
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toStdString());
    const auto words = wordsFrom(bytes);
    if (!words)
        return badUsage;
    std::string out;
    for (const ProgrammingWord& word : *words) {
        const DecodedWord decoded = decodeWord(word, *referenceHz);
        // The place is empty because these words come from the command line, not from a numbered
        // line of a file. The warning leaves the exit status as it is.
        warnOfOtherFixedBits({}, word, decoded);
        out += (options.isSet("json") ? jsonLine(word, *referenceHz)
                                      : textLine(word, decoded, *referenceHz)) +
               "\n";
    }
    // Written in one go after the loop, so the warnings on standard error come before the decoded
    // lines.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return done;
}

} // namespace vortak::cli
