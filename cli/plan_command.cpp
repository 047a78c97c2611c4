// vortak-cli plan: what the window would show and send for each frequency,
// or with --precise the nearest the chip can make. A frequency that cannot
// be planned is named on standard error and the others are planned all the
// same; the status is then 1.
#include <cstdio>
#include <iostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/frequency_reading.h"
#include "cli/plan_rows.h"
#include "cli/usage.h"
#include "plan/frequency_entry.h"

namespace vortak::cli {

namespace {

void print(const std::string& out) { std::fwrite(out.data(), 1, out.size(), stdout); }

std::string withHeader(const std::string& header)
{
    return header.empty() ? std::string() : header + "\n";
}

// The rows of the frequencies each planned by planOne, which gives the row
// or the problem; the status says whether every one was planned.
template <typename PlanOne>
int planEach(const QStringList& arguments, Format format, PlanOne planOne)
{
    std::string out = withHeader(header(format));
    int status = done;
    for (const QString& argument : arguments) {
        const Reading<PlanRow> planned = planOne(argument.toStdString());
        if (planned.value) {
            out += row(format, *planned.value) + "\n";
            continue;
        }
        print(out);
        out.clear();
        std::fflush(stdout);
        std::cerr << "vortak-cli: " << planned.problem << std::endl;
        status = notPlanned;
    }
    print(out);
    return status;
}

int planOnTheGrid(const QCommandLineParser& options, const QStringList& arguments, Format format)
{
    if (options.isSet("all") == !arguments.isEmpty())
        return refuse("plan takes either --all or frequencies");
    QStringList frequencies = arguments;
    if (options.isSet("all"))
        for (int position = lowestPosition; position <= highestPosition; ++position)
            frequencies << QString::number(frequencyAtPosition(position));
    return planEach(frequencies, format, [](const std::string& text) -> Reading<PlanRow> {
        const auto request = readGridRequest(text);
        if (!request.value)
            return {{}, request.problem};
        noteOffGrid(text, *request.value);
        return {plannedOnGrid(*request.value), {}};
    });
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
    return planEach(arguments, format, [&](const std::string& text) -> Reading<PlanRow> {
        const auto hertz = readPreciseRequest(text, *referenceHz);
        if (!hertz.value)
            return {{}, hertz.problem};
        return {plannedPrecisely(*hertz.value, *referenceHz), {}};
    });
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
