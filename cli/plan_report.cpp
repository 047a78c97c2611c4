/*
 * Reads a frequency from the command line, plans it on the 20 kHz grid and writes the plan as a
 * table line, a CSV line or a JSON object. readFrequencyArgument turns the text into a grid
 * frequency or a refusal, and planned turns such a frequency into one record of plan, word and
 * chip output. row formats that record, and header gives the line to print above the rows. Nothing
 * is shared but the layout: header texts and row builders must keep the same fields in the same
 * order.
 */
#include "cli/plan_report.h"

#include <charconv>
#include <cmath>

#include "plan/frequency_entry.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

constexpr double lowestKHz = 2000;
constexpr double highestKHz = 120000;

bool isDecimalNumber(std::string_view text)
{
    // from_chars would also take "inf", "nan" and hexadecimal digits after "0x".
    return !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
}

// Only the sign of vcoRangeCrossed counts here. CSV and JSON drop the side and tell only whether
// it is 0.
std::string vcoRangeWord(const ChipOutput& output)
{
    if (output.vcoRangeCrossed < 0)
        return "below 55 MHz";
    return output.vcoRangeCrossed > 0 ? "above 400 MHz" : "inside";
}

std::string tableRow(const PlannedFrequency& p)
{
    const auto column = [](const std::string& text, std::size_t width) {
        return rightAligned(text, width) + " ";
    };
    const auto number = [&](long long value, std::size_t width) {
        return column(std::to_string(value), width);
    };
    // The widths repeat those in the Table text of header, so change both together. to_string
    // writes a minus itself, so only the plus is added, and an error of 0 shows as "+0".
    return number(p.plan.frequency, 6) + number(p.plan.dividerCode, 4) +
           column(fixedText(p.plan.fVCO, 3), 11) + number(p.plan.RDW, 3) + number(p.plan.VDW, 3) +
           number(p.word.Byte1, 5) + number(p.word.Byte2, 5) + number(p.word.Byte3, 5) +
           column(fixedText(p.output.clk2KHz, 3), 11) +
           column((p.output.errorPpm < 0 ? "" : "+") + std::to_string(p.output.errorPpm), 6) + " " +
           vcoRangeWord(p.output);
}

std::string csvRow(const PlannedFrequency& p)
{
    return std::to_string(p.plan.frequency) + "," + std::to_string(p.plan.dividerCode) + "," +
           shortestText(p.plan.fVCO) + "," + std::to_string(p.plan.RDW) + "," +
           std::to_string(p.plan.VDW) + "," + std::to_string(p.word.Byte1) + "," +
           std::to_string(p.word.Byte2) + "," + std::to_string(p.word.Byte3) + "," +
           shortestText(p.output.clk2KHz) + "," + std::to_string(p.output.errorPpm) + "," +
           (p.output.vcoRangeCrossed == 0 ? "true" : "false");
}

std::string jsonRow(const PlannedFrequency& p)
{
    return "{\"frequency_khz\":" + std::to_string(p.plan.frequency) +
           ",\"divider_code\":" + std::to_string(p.plan.dividerCode) +
           ",\"vco_khz\":" + shortestText(p.plan.fVCO) + ",\"rdw\":" + std::to_string(p.plan.RDW) +
           ",\"vdw\":" + std::to_string(p.plan.VDW) + ",\"word\":[" + std::to_string(p.word.Byte1) +
           "," + std::to_string(p.word.Byte2) + "," + std::to_string(p.word.Byte3) +
           "],\"output_khz\":" + shortestText(p.output.clk2KHz) +
           ",\"error_ppm\":" + std::to_string(p.output.errorPpm) +
           ",\"vco_in_range\":" + (p.output.vcoRangeCrossed == 0 ? "true" : "false") + "}";
}

} // namespace

PlannedFrequency planned(int frequencyKHz)
{
    // The plan is dereferenced unchecked, so the caller must pass a frequency that has one, such
    // as the result of readFrequencyArgument.
    const FrequencyPlan plan = *planFrequency(frequencyKHz);
    return {plan, makeWord(plan), chipOutput(plan)};
}

FrequencyArgument readFrequencyArgument(std::string_view argument)
{
    // from_chars takes no leading plus, so one is dropped here; "++5" still fails.
    const std::string_view text = argument.starts_with('+') ? argument.substr(1) : argument;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const std::string quoted = "\"" + std::string(argument) + "\"";
    // The end check refuses text that is a number only at its start: "15-3" passes the character
    // test but parsing stops at the minus.
    if (!isDecimalNumber(text) || error != std::errc{} || end != text.data() + text.size())
        return {0, false, quoted + " is not a decimal number of kHz"};
    if (value < 0)
        return {0, false, std::string(argument) + " kHz: a frequency must be positive"};
    if (!(value >= lowestKHz && value <= highestKHz))
        return {0, false, std::string(argument) + " kHz is outside 2000 to 120000 kHz"};
    // 15015 becomes 15020 here, and the comparison below then sets offGrid; 15020.0 stays 15020
    // and leaves it false.
    const int frequency = frequencyAtPosition(sliderPositionFor(value));
    return {frequency, frequency != value, {}};
}

std::string header(Format format)
{
    switch (format) {
    case Format::Table:
        return "   kHz code    fVCO kHz RDW VDW Byte1 Byte2 Byte3  output kHz    ppm  VCO";
    case Format::Csv:
        return "frequency_khz,divider_code,vco_khz,rdw,vdw,byte1,byte2,byte3,output_khz,"
               "error_ppm,vco_in_range";
    default:
        return {};
    }
}

std::string row(Format format, const PlannedFrequency& planned)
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
