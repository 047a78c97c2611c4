#include "cli/precise_report.h"

#include <charconv>
#include <cstdio>

#include "cli/arguments.h"
#include "cli/number_text.h"
#include "plan/chip_output.h"

namespace vortak::cli {

namespace {

std::string tableRow(const PrecisePlanned& p)
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "%10s %9s %4d %3d %11.3f %3d %3d %5d %5d %5d %13.3f %+10.3f  inside",
                  kHzText(p.requestHz).c_str(), kHzText(p.referenceHz).c_str(), p.words.dividerCode,
                  outputDivideFor(p.words.dividerCode), p.clocks.vcoKHz, p.words.RDW, p.words.VDW,
                  p.word.Byte1, p.word.Byte2, p.word.Byte3, p.clocks.clk2KHz, p.errorPpm);
    return line;
}

std::string csvRow(const PrecisePlanned& p)
{
    return kHzText(p.requestHz) + "," + kHzText(p.referenceHz) + "," +
           std::to_string(p.words.dividerCode) + "," +
           std::to_string(outputDivideFor(p.words.dividerCode)) + "," +
           plainShortestText(p.clocks.vcoKHz) + "," + std::to_string(p.words.RDW) + "," +
           std::to_string(p.words.VDW) + "," + std::to_string(p.word.Byte1) + "," +
           std::to_string(p.word.Byte2) + "," + std::to_string(p.word.Byte3) + "," +
           plainShortestText(p.clocks.clk2KHz) + "," + plainShortestText(p.errorPpm) + ",true";
}

std::string jsonRow(const PrecisePlanned& p)
{
    return "{\"frequency_khz\":" + kHzText(p.requestHz) +
           ",\"reference_khz\":" + kHzText(p.referenceHz) +
           ",\"divider_code\":" + std::to_string(p.words.dividerCode) +
           ",\"output_divide\":" + std::to_string(outputDivideFor(p.words.dividerCode)) +
           ",\"vco_khz\":" + plainShortestText(p.clocks.vcoKHz) +
           ",\"rdw\":" + std::to_string(p.words.RDW) + ",\"vdw\":" + std::to_string(p.words.VDW) +
           ",\"word\":[" + std::to_string(p.word.Byte1) + "," + std::to_string(p.word.Byte2) + "," +
           std::to_string(p.word.Byte3) +
           "],\"output_khz\":" + plainShortestText(p.clocks.clk2KHz) +
           ",\"error_ppm\":" + plainShortestText(p.errorPpm) + ",\"vco_in_range\":true}";
}

} // namespace

PrecisePlanned plannedPrecisely(long long requestHz, long long referenceHz)
{
    const DividerWords words = *planPrecisely(requestHz, referenceHz);
    const Ratio clk2 = clk2Hz(referenceHz, words);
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
