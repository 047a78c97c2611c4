// vortak-cli plan: what the window would show and send for each frequency,
// or with --precise the nearest the chip can make.
#include <cstdio>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/plan_report.h"
#include "cli/precise_report.h"
#include "cli/usage.h"
#include "plan/frequency_entry.h"

namespace vortak::cli {

namespace {

void print(const std::string& out) { std::fwrite(out.data(), 1, out.size(), stdout); }

std::string withHeader(const std::string& header)
{
    return header.empty() ? std::string() : header + "\n";
}

int planOnTheGrid(const QCommandLineParser& options, const QStringList& arguments, Format format)
{
    if (options.isSet("all") == !arguments.isEmpty())
        return refuse("plan takes either --all or frequencies");
    std::vector<int> frequencies;
    if (options.isSet("all")) {
        for (int position = lowestPosition; position <= highestPosition; ++position)
            frequencies.push_back(frequencyAtPosition(position));
    } else if (auto named = gridFrequenciesFrom(arguments)) {
        frequencies = *named;
    } else {
        return badUsage;
    }
    std::string out = withHeader(header(format));
    for (const int kHz : frequencies)
        out += row(format, planned(kHz)) + "\n";
    print(out);
    return done;
}

int planEachPrecisely(const QCommandLineParser& options, const QStringList& arguments,
                      Format format)
{
    if (options.isSet("all"))
        return refuse("--all plans the slider's grid; --precise takes frequencies");
    if (arguments.isEmpty())
        return refuse("plan --precise takes one or more frequencies");
    const auto referenceHz = readReference(valueOf(options, "ref"));
    if (!referenceHz)
        return badUsage;
    const auto frequencies = preciseFrequenciesFrom(arguments, *referenceHz);
    if (!frequencies)
        return badUsage;
    std::string out = withHeader(preciseHeader(format));
    for (const long long hertz : *frequencies)
        out += preciseRow(format, plannedPrecisely(hertz, *referenceHz)) + "\n";
    print(out);
    return done;
}

} // namespace

int plan(const QCommandLineParser& options, const QStringList& arguments)
{
    if (options.isSet("csv") && options.isSet("json"))
        return refuse("--csv and --json exclude each other");
    const auto format = options.isSet("csv")    ? Format::Csv
                        : options.isSet("json") ? Format::Json
                                                : Format::Table;
    if (options.isSet("precise"))
        return planEachPrecisely(options, arguments, format);
    return planOnTheGrid(options, arguments, format);
}

} // namespace vortak::cli
