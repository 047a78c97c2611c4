// vortak-cli list: the frequencies of a file, one apply frame each on one
// opening of the port, with a dwell after each, repeated as asked. Every
// frequency is read and planned before the first frame goes out, so a list
// with a line that cannot be used sends nothing.
#include <charconv>
#include <iostream>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/board_link.h"
#include "cli/commands.h"
#include "cli/frame_run.h"
#include "cli/frequency_list.h"
#include "cli/frequency_reading.h"
#include "cli/input_text.h"
#include "cli/plan_rows.h"
#include "cli/usage.h"

namespace vortak::cli {

namespace {

constexpr int mostRepeats = 1'000'000;

// The line's row: planned for the reference with --precise, else the
// window's word with what the chip makes of it from the crystal.
Reading<PlanRow> rowOf(const std::string& kHz, std::optional<long long> referenceHz,
                       long long crystalHz)
{
    if (referenceHz) {
        const auto hertz = readPreciseRequest(kHz, *referenceHz);
        if (!hertz.value)
            return {{}, hertz.problem};
        return {plannedPrecisely(*hertz.value, *referenceHz), {}};
    }
    const auto request = readGridRequest(kHz);
    if (!request.value)
        return {{}, request.problem};
    noteOffGrid(kHz, *request.value);
    return {plannedOnGrid(*request.value, crystalHz), {}};
}

// The steps of the list, each planned; empty when a line cannot be used,
// which standard error names.
std::optional<std::vector<RunFrame>> planned(const InputText& input, int dwellMs,
                                             std::optional<long long> referenceHz,
                                             long long crystalHz)
{
    const FrequencyList list = readFrequencyList(input.text.toStdString());
    const auto refuseLine = [&](int line, const std::string& problem) {
        std::cerr << "vortak-cli: " << input.name << ":" << line << ": " << problem << std::endl;
        return std::nullopt;
    };
    if (list.badLine)
        return refuseLine(list.badLine, list.problem);
    if (list.entries.empty()) {
        std::cerr << "vortak-cli: " << input.name << " holds no frequency" << std::endl;
        return std::nullopt;
    }
    std::vector<RunFrame> steps;
    for (const ListEntry& entry : list.entries) {
        const Reading<PlanRow> row = rowOf(entry.kHz, referenceHz, crystalHz);
        if (!row.value)
            return refuseLine(entry.line, row.problem);
        steps.push_back({*row.value, entry.dwellMs.value_or(dwellMs)});
    }
    return steps;
}

std::optional<int> repeatsFrom(const QCommandLineParser& options)
{
    if (!options.isSet("repeat"))
        return 1;
    const std::string text = options.value("repeat").toStdString();
    int repeats = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), repeats);
    if (error != std::errc{} || end != text.data() + text.size() || repeats < 1 ||
        repeats > mostRepeats) {
        refuseValue("--repeat " + text + ": the times through the list, 1 to 1000000");
        return std::nullopt;
    }
    return repeats;
}

} // namespace

int list(const QCommandLineParser& options, const QStringList& arguments)
{
    if (arguments.size() != 1)
        return refuse("list takes one file of frequencies (- for standard input)");
    const auto portName = portFrom(options, "list");
    if (!portName)
        return badUsage;
    const auto dwellText = valueOf(options, "dwell");
    if (!dwellText)
        return refuse("list needs --dwell MS");
    const auto dwellMs = readDwell(*dwellText);
    const auto repeats = dwellMs ? repeatsFrom(options) : std::nullopt;
    const auto crystalHz =
        repeats ? sendingCrystal(options) : std::nullopt; // --ref, or the board's
    if (!crystalHz)
        return badUsage;
    std::optional<long long> referenceHz; // what --precise plans for
    if (options.isSet("precise"))
        referenceHz = *crystalHz;
    const auto input = readInputText(arguments[0].toStdString());
    const auto steps = input ? planned(*input, *dwellMs, referenceHz, *crystalHz) : std::nullopt;
    if (!steps)
        return badUsage;

    const auto count = static_cast<long long>(steps->size());
    const auto frameAt = [&](long long index) {
        const RunFrame& step = (*steps)[static_cast<std::size_t>(index % count)];
        if (step.row.gridKHz)
            warnOfVcoOutsideRange(*step.row.gridKHz, *crystalHz); // as sweep warns, as it goes
        return step;
    };
    return sendRun(options, *portName, *crystalHz, {*repeats * count, frameAt, {}});
}

} // namespace vortak::cli
