// vortak-cli plan: what the window would show and send for each frequency,
// or with --precise the nearest the chip can make. A frequency that cannot
// be planned is named on standard error and the others are planned all the
// same; the status is then 1.
#include "cli/plan_command.h"

#include <cstdio>
#include <iostream>

#include "cli/arguments.h"
#include "cli/frequency_reading.h"
#include "cli/plan_rows.h"
#include "cli/refusal.h"
#include "plan/frequency_entry.h"

namespace vortak::cli {

namespace {

void print(const std::string& out) { std::fwrite(out.data(), 1, out.size(), stdout); }

// The rows go out whenever this much is waiting: a buffer that stays in the
// processor's cache, reused for the next rows.
constexpr std::size_t flushAt = 60 * 1024;
constexpr std::size_t longestRow = 1024;

// The rows of count frequencies, the i-th planned by planOne(i), which gives
// the row or the problem; written into one buffer that goes out whenever it
// is full, and before each problem, so that the order stays. The status
// says whether every one was planned.
template <typename PlanOne> int planEach(std::size_t count, Format format, PlanOne planOne)
{
    std::string out;
    out.reserve(flushAt + longestRow);
    appendHeader(out, format);
    int status = done;
    for (std::size_t i = 0; i < count; ++i) {
        const Reading<PlanRow> planned = planOne(i);
        if (planned.value) {
            appendRow(out, format, *planned.value);
            if (out.size() >= flushAt) {
                print(out);
                out.clear();
            }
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

int planOnTheGrid(const PlanRequest& request, Format format)
{
    const std::vector<std::string>& frequencies = request.frequencies;
    if (request.all == !frequencies.empty())
        return refuse("plan takes either --all or frequencies");
    const long long crystalHz = request.crystalHz.value_or(defaultReferenceHz);
    if (request.all) {
        const auto positions = static_cast<std::size_t>(highestPosition - lowestPosition + 1);
        return planEach(positions, format, [crystalHz](std::size_t i) -> Reading<PlanRow> {
            const int frequency = frequencyAtPosition(lowestPosition + static_cast<int>(i));
            return {plannedOnGrid({static_cast<double>(frequency), frequency}, crystalHz), {}};
        });
    }
    return planEach(frequencies.size(), format, [&](std::size_t i) -> Reading<PlanRow> {
        const std::string& text = frequencies[i];
        const auto gridRequest = readGridRequest(text);
        if (!gridRequest.value)
            return {{}, gridRequest.problem};
        noteOffGrid(text, *gridRequest.value);
        return {plannedOnGrid(*gridRequest.value, crystalHz), {}};
    });
}

int planEachPrecisely(const PlanRequest& request, Format format)
{
    const std::vector<std::string>& frequencies = request.frequencies;
    if (request.all)
        return refuse("--all plans the slider's grid; --precise takes frequencies");
    if (frequencies.empty())
        return refuse("plan --precise takes one or more frequencies");
    const auto referenceHz =
        request.crystalHz ? request.crystalHz : readReference(request.reference);
    if (!referenceHz)
        return badUsage;
    return planEach(frequencies.size(), format, [&](std::size_t i) -> Reading<PlanRow> {
        const std::string& text = frequencies[i];
        const auto hertz = readPreciseRequest(text, *referenceHz);
        if (!hertz.value)
            return {{}, hertz.problem};
        return {plannedPrecisely(*hertz.value, *referenceHz), {}};
    });
}

} // namespace

int plan(const PlanRequest& request)
{
    if (request.csv && request.json)
        return refuse("--csv and --json exclude each other");
    const auto format = request.csv ? Format::Csv : request.json ? Format::Json : Format::Table;
    if (request.precise)
        return planEachPrecisely(request, format);
    return planOnTheGrid(request, format);
}

} // namespace vortak::cli
