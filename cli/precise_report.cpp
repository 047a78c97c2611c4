/*
 * Plans a request to 1 Hz against a given reference and writes the result as a table line, a CSV
 * line or a JSON object. plannedPrecisely gathers the divider words, the programming word, the
 * clocks and the error into one record, and preciseRow hands that record to the builder for the
 * format. preciseHeader must stay in step with the table and CSV builders, in field order and, for
 * the table, in widths.
 */
#include "cli/precise_report.h"

#include <charconv>

#include "cli/arguments.h"
#include "plan/chip_output.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

std::string tableRow(const PrecisePlanned& p)
{
    const auto column = [](const std::string& text, std::size_t width) {
        return rightAligned(text, width) + " ";
    };
    const auto number = [&](long long value, std::size_t width) {
        return column(std::to_string(value), width);
    };
    // The output divide is not stored in the record but worked out from the divider code each
    // time. The closing "inside" is fixed text, not a test: it relies on planPrecisely choosing
    // words that keep the VCO in range, as do the "true" values in CSV and JSON.
    return column(kHzText(p.requestHz), 10) + column(kHzText(p.referenceHz), 9) +
           number(p.words.dividerCode, 4) + number(outputDivideFor(p.words.dividerCode), 3) +
           column(fixedText(p.clocks.vcoKHz, 3), 11) + number(p.words.RDW, 3) +
           number(p.words.VDW, 3) + number(p.word.Byte1, 5) + number(p.word.Byte2, 5) +
           number(p.word.Byte3, 5) + column(fixedText(p.clocks.clk2KHz, 3), 13) +
           column(signedFixedText(p.errorPpm, 3), 10) + " inside";
}

std::string csvRow(const PrecisePlanned& p)
{
    // Clocks and error use shortestText here, where the table rounds them to three decimals. The
    // thirteen fields follow the order of the CSV header.
    return kHzText(p.requestHz) + "," + kHzText(p.referenceHz) + "," +
           std::to_string(p.words.dividerCode) + "," +
           std::to_string(outputDivideFor(p.words.dividerCode)) + "," +
           shortestText(p.clocks.vcoKHz) + "," + std::to_string(p.words.RDW) + "," +
           std::to_string(p.words.VDW) + "," + std::to_string(p.word.Byte1) + "," +
           std::to_string(p.word.Byte2) + "," + std::to_string(p.word.Byte3) + "," +
           shortestText(p.clocks.clk2KHz) + "," + shortestText(p.errorPpm) + ",true";
}

std::string jsonRow(const PrecisePlanned& p)
{
    return "{\"frequency_khz\":" + kHzText(p.requestHz) +
           ",\"reference_khz\":" + kHzText(p.referenceHz) +
           ",\"divider_code\":" + std::to_string(p.words.dividerCode) +
           ",\"output_divide\":" + std::to_string(outputDivideFor(p.words.dividerCode)) +
           ",\"vco_khz\":" + shortestText(p.clocks.vcoKHz) +
           ",\"rdw\":" + std::to_string(p.words.RDW) + ",\"vdw\":" + std::to_string(p.words.VDW) +
           ",\"word\":[" + std::to_string(p.word.Byte1) + "," + std::to_string(p.word.Byte2) + "," +
           std::to_string(p.word.Byte3) + "],\"output_khz\":" + shortestText(p.clocks.clk2KHz) +
           ",\"error_ppm\":" + shortestText(p.errorPpm) + ",\"vco_in_range\":true}";
}

} // namespace

PrecisePlanned plannedPrecisely(long long requestHz, long long referenceHz)
{
    // Dereferenced unchecked: a request outside the reference's reach has no words to use.
    const DividerWords words = *planPrecisely(requestHz, referenceHz);
    const Ratio clk2 = clk2Hz(referenceHz, words);
    // Subtracting in integers keeps a small error from being lost to rounding. A request of
    // 10000000 Hz with CLK2 at 20000010/2 leaves 10, and 10 * 1e6 / (10000000 * 2) is 0.5 ppm.
    const long long errorTimesDenominator = clk2.numerator - requestHz * clk2.denominator;
    const double errorPpm =
        static_cast<double>(errorTimesDenominator) * 1e6 /
        (static_cast<double>(requestHz) * static_cast<double>(clk2.denominator));
    return {requestHz, referenceHz, words, makeWord(words), chipClocks(referenceHz, words),
            errorPpm};
}

std::string preciseHeader(Format format)
{
    switch (format) {
    case Format::Table:
        // Each heading is padded to the width tableRow uses: 10 for kHz, 9 for the reference, 13
        // for the output and 10 for ppm.
        return "       kHz   ref kHz code div    fVCO kHz RDW VDW Byte1 Byte2 Byte3    output kHz"
               "        ppm  VCO";
    case Format::Csv:
        return "frequency_khz,reference_khz,divider_code,output_divide,vco_khz,rdw,vdw,byte1,"
               "byte2,byte3,output_khz,error_ppm,vco_in_range";
    default:
        return {};
    }
}

std::string preciseRow(Format format, const PrecisePlanned& planned)
{
    switch (format) {
    case Format::Table:
        return tableRow(planned);
    case Format::Csv:
        return csvRow(planned);
    default:
        return jsonRow(planned);
    }
}

} // namespace vortak::cli
