/*
 * Turns a request into a PlanRow and writes rows as a table, CSV or JSON Lines. plannedOnGrid and
 * plannedPrecisely fill the record, each working out the error in its own way, and appendRow hands
 * it to appendCells or appendJson. Header and rows of the table and CSV both go through Cells,
 * which walks the columns array by position, so the calls in appendCells must keep the order of
 * that array. JSON does not use the array: its fields are named where they are written.
 */
#include "cli/plan_rows.h"

#include <array>

#include "plan/frequency_plan.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

// A null heading keeps a column out of the table while CSV still writes it under csvName.
struct Column {
    const char* heading;
    const char* csvName;
    std::size_t width;
};

// The columns of the table and of CSV, in order. CSV keeps frequency_khz,
// the 0.3.0 name: the slider frequency on the grid, the request with --precise.
constexpr std::array<Column, 15> columns = {{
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
}};

// The 0.3.0 frequency_khz: the slider frequency on the grid, the request
// with --precise.
void appendFrequency030(std::string& out, const PlanRow& p)
{
    if (p.gridKHz)
        appendWhole(out, *p.gridKHz);
    else
        out += p.requestText;
}

// Writes the cells of a table or CSV line one after the other, each with the
// separator and the room its column gives it; a column the table lacks is
// left out of the table.
class Cells {
public:
    Cells(std::string& out, Format format) : out(out), format(format) {}

    // Each call uses up one column, so a value with nothing to show still needs its call, or those
    // after it would land under the wrong heading. next is not reset: a Cells object serves one
    // line.
    template <typename Write> void operator()(Write write)
    {
        const Column& column = columns[next++];
        if (format == Format::Csv) {
            // next has already moved on, so it is 1 for the first cell, which gets no separator.
            if (next > 1)
                out += ',';
            write();
            return;
        }
        if (!column.heading)
            return;
        if (next > 1)
            out += ' ';
        if (column.width == 0)
            out += ' ';
        // The cell is written straight into out, so its start is kept for the alignment that
        // follows.
        const std::size_t start = out.size();
        write();
        alignRight(out, start, column.width);
    }

private:
    std::string& out;
    Format format;
    std::size_t next = 0;
};

// A table or CSV line, the table's numbers to 3 decimals, CSV's as short as
// they read back the same.
void appendCells(std::string& out, Format format, const PlanRow& p)
{
    const WordReport& r = p.report;
    const DecodedWord& d = r.decoded;
    const bool table = format == Format::Table;
    // The lambdas returned here run after whole and decimals have returned, so they hold value by
    // copy; out refers to the caller's string, which outlives them.
    const auto whole = [&](long long value) { return [&out, value] { appendWhole(out, value); }; };
    const auto decimals = [&](double value) {
        return [&out, value, table] {
            if (table)
                appendFixed(out, value, 3);
            else
                appendShortest(out, value);
        };
    };
    Cells cell(out, format);
    cell([&] { out += p.requestText; });
    // A precise row has no grid frequency: the table shows "-" and CSV leaves the field empty.
    cell([&] {
        if (p.gridKHz)
            appendWhole(out, *p.gridKHz);
        else if (table)
            out += '-';
    });
    cell([&] { appendKHz(out, r.referenceHz); });
    cell(whole(d.words.dividerCode));
    cell(whole(d.outputDivide));
    cell(decimals(d.clocks.vcoKHz));
    cell(whole(d.words.RDW));
    cell(whole(d.words.VDW));
    cell(whole(r.word.Byte1));
    cell(whole(r.word.Byte2));
    cell(whole(r.word.Byte3));
    cell(decimals(d.clocks.clk2KHz));
    cell([&] {
        if (table)
            appendSignedFixed(out, p.errorPpm, 3);
        else
            appendShortest(out, p.errorPpm);
    });
    cell([&] { out += table ? vcoRangeWord(r) : (r.vcoInRange() ? "true" : "false"); });
    cell([&] { appendFrequency030(out, p); });
}

void appendJson(std::string& out, const PlanRow& p)
{
    out += '{';
    appendRowJsonFields(out, p);
    out += '}';
}

} // namespace

// requestText goes out without quotes, so it must be text JSON accepts as a number, such as 4e+05.
void appendRowJsonFields(std::string& out, const PlanRow& p)
{
    out += "\"request_khz\":";
    out += p.requestText;
    if (p.gridKHz) {
        out += ",\"grid_khz\":";
        appendWhole(out, *p.gridKHz);
    }
    out += ",\"error_ppm\":";
    appendShortest(out, p.errorPpm);
    out += ',';
    appendWordJsonFields(out, p.report);
    out += ",\"frequency_khz\":";
    appendFrequency030(out, p);
}

PlanRow plannedOnGrid(const GridRequest& request, long long crystalHz)
{
    const FrequencyPlan plan = *planFrequency(request.gridKHz);
    const WordReport report = reportOf(makeWord(plan), crystalHz);
    const double output = report.decoded.clocks.clk2KHz;
    return {shortestText(request.requestKHz), request.gridKHz, report,
            (output - request.requestKHz) / request.requestKHz * 1e6};
}

PlanRow plannedPrecisely(long long requestHz, long long referenceHz)
{
    const DividerWords words = *planPrecisely(requestHz, referenceHz);
    const Ratio clk2 = clk2Hz(referenceHz, words);
    // From the exact error, so that a word on the request gives exactly 0.
    const long long errorTimesDenominator = clk2.numerator - requestHz * clk2.denominator;
    // The relative error is (numerator - request * denominator) / (request * denominator). For a
    // request of 100000000 Hz and an output of 200000001/2 Hz the difference is 1, which gives 1e6
    // / 2e8 = 0.005 ppm.
    const double errorPpm =
        static_cast<double>(errorTimesDenominator) * 1e6 /
        (static_cast<double>(requestHz) * static_cast<double>(clk2.denominator));
    return {kHzText(requestHz), std::nullopt, reportOf(makeWord(words), referenceHz), errorPpm};
}

void appendHeader(std::string& out, Format format)
{
    if (format == Format::Json)
        return;
    Cells cell(out, format);
    // Cells returns before calling the lambda for a column without a heading, so the null pointer
    // is never appended to the string.
    for (const Column& column : columns)
        cell([&] { out += format == Format::Table ? column.heading : column.csvName; });
    out += '\n';
}

void appendRow(std::string& out, Format format, const PlanRow& planned)
{
    if (format == Format::Json)
        appendJson(out, planned);
    else
        appendCells(out, format, planned);
    out += '\n';
}

std::string frequencyText(const PlanRow& planned)
{
    std::string text;
    appendFrequency030(text, planned);
    return text;
}

std::string outcomeText(const PlanRow& planned)
{
    const bool moved = frequencyText(planned) != planned.requestText;
    return "output " + fixedText(planned.report.decoded.clocks.clk2KHz, 3) + " kHz, " +
           signedFixedText(planned.errorPpm, 3) + " ppm" +
           (moved ? " against " + planned.requestText + " kHz" : "");
}

} // namespace vortak::cli
