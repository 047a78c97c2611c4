/*
 * Builds the record of one request, on the 20 kHz grid or to 1 Hz, and writes it as a table line,
 * a CSV line or a JSON object. Both planning functions fill the same PlanRow, and a missing
 * gridKHz is what marks a precise request from then on. For the table and CSV, the columns list
 * drives the headings while cells supplies the values, matched by position alone. JSON is written
 * separately and takes its word fields from wordJsonFields.
 */
#include "cli/plan_rows.h"

#include <vector>

#include "plan/frequency_plan.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

// A null heading keeps a column out of the table, and a width of 0 leaves its text unaligned,
// which suits the last one shown.
struct Column {
    const char* heading;
    const char* csvName;
    std::size_t width;
};

// The columns of the table and of CSV, in order. CSV keeps frequency_khz,
// the 0.3.0 name: the slider frequency on the grid, the request with --precise.
const std::vector<Column> columns = {
    {"request", "request_khz", 10},
    {"grid", "grid_khz", 6},
    {"ref kHz", "reference_khz", 9},
    {"code", "divider_code", 4},
    {"div", "output_divide", 3},
    {"fVCO kHz", "vco_khz", 11},
    {"RDW", "rdw", 3},
    {"VDW", "vdw", 3},
    {"Byte1", "byte1", 5},
    {"Byte2", "byte2", 5},
    {"Byte3", "byte3", 5},
    {"output kHz", "output_khz", 13},
    {"ppm", "error_ppm", 11},
    {"VCO", "vco_in_range", 0},
    {nullptr, "frequency_khz", 0},
};

// The 0.3.0 frequency_khz: the slider frequency on the grid, the request
// with --precise.
std::string frequency030(const PlanRow& p)
{
    return p.gridKHz ? std::to_string(*p.gridKHz) : p.requestText;
}

// The values of the columns, as the table writes them and as CSV does.
std::vector<std::string> cells(const PlanRow& p, Format format)
{
    const WordReport& r = p.report;
    const DecodedWord& d = r.decoded;
    const bool table = format == Format::Table;
    const auto decimals = [&](double value) {
        return table ? fixedText(value, 3) : shortestText(value);
    };
    // One value for each entry of columns, in the same order; a column added there needs its value
    // here at the same place. A precise request has no grid frequency, so the table shows a dash
    // and CSV an empty cell.
    return {p.requestText,
            p.gridKHz ? std::to_string(*p.gridKHz) : (table ? "-" : ""),
            kHzText(r.referenceHz),
            std::to_string(d.words.dividerCode),
            std::to_string(d.outputDivide),
            decimals(d.clocks.vcoKHz),
            std::to_string(d.words.RDW),
            std::to_string(d.words.VDW),
            std::to_string(r.word.Byte1),
            std::to_string(r.word.Byte2),
            std::to_string(r.word.Byte3),
            decimals(d.clocks.clk2KHz),
            table ? signedFixedText(p.errorPpm, 3) : shortestText(p.errorPpm),
            table ? vcoRangeWord(r) : (r.vcoInRange() ? "true" : "false"),
            frequency030(p)};
}

std::string tableLine(const std::vector<std::string>& values)
{
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The index still advances past a CSV-only column, so values must hold an entry for it
        // too.
        if (!columns[i].heading)
            continue;
        line += (i == 0 ? "" : " ") +
                (columns[i].width ? rightAligned(values[i], columns[i].width) : " " + values[i]);
    }
    return line;
}

std::string json(const PlanRow& p)
{
    // requestText goes in without quotes, so it must read as a JSON number. wordJsonFields must
    // bring no comma at either end, since both are added here.
    return "{\"request_khz\":" + p.requestText +
           (p.gridKHz ? ",\"grid_khz\":" + std::to_string(*p.gridKHz) : std::string()) +
           ",\"error_ppm\":" + shortestText(p.errorPpm) + "," + wordJsonFields(p.report) +
           ",\"frequency_khz\":" + frequency030(p) + "}";
}

} // namespace

PlanRow plannedOnGrid(const GridRequest& request)
{
    const FrequencyPlan plan = *planFrequency(request.gridKHz);
    const WordReport report = reportOf(makeWord(plan), defaultReferenceHz);
    const double output = report.decoded.clocks.clk2KHz;
    // The error is taken against the request, not the grid frequency: for 15015 moved to 15020, an
    // output of 15020.408 kHz is about +360 ppm, though it is only about +27 ppm from 15020.
    return {shortestText(request.requestKHz), request.gridKHz, report,
            (output - request.requestKHz) / request.requestKHz * 1e6};
}

PlanRow plannedPrecisely(long long requestHz, long long referenceHz)
{
    const DividerWords words = *planPrecisely(requestHz, referenceHz);
    // CLK2 stays a fraction until the subtraction is done in integers. With a request of 15000000
    // Hz and CLK2 at 30000001/2, the difference is 1, and 1e6 / (15000000 * 2) gives about 0.033
    // ppm.
    const Ratio clk2 = clk2Hz(referenceHz, words);
    // From the exact error, so that a word on the request gives exactly 0.
    const long long errorTimesDenominator = clk2.numerator - requestHz * clk2.denominator;
    const double errorPpm =
        static_cast<double>(errorTimesDenominator) * 1e6 /
        (static_cast<double>(requestHz) * static_cast<double>(clk2.denominator));
    return {kHzText(requestHz), std::nullopt, reportOf(makeWord(words), referenceHz), errorPpm};
}

std::string header(Format format)
{
    std::vector<std::string> names;
    for (const Column& column : columns)
        names.push_back(format == Format::Table ? (column.heading ? column.heading : "")
                                                : column.csvName);
    switch (format) {
    case Format::Table:
        return tableLine(names);
    case Format::Csv: {
        std::string line;
        for (const std::string& name : names)
            line += (line.empty() ? "" : ",") + name;
        return line;
    }
    default:
        return {};
    }
}

std::string row(Format format, const PlanRow& planned)
{
    switch (format) {
    case Format::Table:
        return tableLine(cells(planned, format));
    case Format::Csv: {
        std::string line;
        // The comma depends on the line so far being non-empty, so the first cell must never be
        // empty. An empty grid cell further on still gets its comma.
        for (const std::string& cell : cells(planned, format))
            line += (line.empty() ? "" : ",") + cell;
        return line;
    }
    default:
        return json(planned);
    }
}

std::string frequencyText(const PlanRow& planned) { return frequency030(planned); }

std::string outcomeText(const PlanRow& planned)
{
    // A precise request returns its own text from frequencyText, so "against" can appear only for
    // a grid request.
    const bool moved = frequencyText(planned) != planned.requestText;
    return "output " + fixedText(planned.report.decoded.clocks.clk2KHz, 3) + " kHz, " +
           signedFixedText(planned.errorPpm, 3) + " ppm" +
           (moved ? " against " + planned.requestText + " kHz" : "");
}

} // namespace vortak::cli
