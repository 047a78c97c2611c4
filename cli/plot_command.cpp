// vortak-cli plot: the error of the chip's output across a band, on the
// window's grid or with --precise, drawn as an SVG chart.
#include <QSaveFile>
#include <cstdio>
#include <iostream>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/commands.h"
#include "cli/error_chart.h"
#include "cli/frequency_reading.h"
#include "cli/svg_chart.h"
#include "cli/usage.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

// Both limits are themselves allowed. Only bandEdge checks them, for --precise.
constexpr long long lowestBandHz = 2'000'000;
constexpr long long highestBandHz = 120'000'000;

// The edges stay as text because the grid and --precise read them differently, and the refusals
// quote them as given.
struct Band {
    std::string from;
    std::string to;
};

std::optional<Band> bandFrom(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return Band{"2000", "120000"};
    if (arguments.size() != 2) {
        refuse("plot takes FROM and TO, or neither for 2000 to 120000 kHz");
        return std::nullopt;
    }
    return Band{arguments[0].toStdString(), arguments[1].toStdString()};
}

std::optional<ErrorChart> chartOnTheGrid(const Band& band, long long crystalHz)
{
    const auto from = readGridRequest(band.from);
    const auto to = readGridRequest(band.to);
    // Both edges must be good before noteOffGrid is called for either, so a refused band gets no
    // note about a moved frequency.
    for (const auto* reading : {&from, &to})
        if (!reading->value) {
            refuseValue(reading->problem);
            return std::nullopt;
        }
    noteOffGrid(band.from, *from.value);
    noteOffGrid(band.to, *to.value);
    // Compared after the move to the grid: 15001 and 15009 both become 15000, so that band is
    // refused although FROM was the lower number.
    if (from.value->gridKHz >= to.value->gridKHz) {
        refuseValue("plot " + band.from + " " + band.to +
                    ": FROM must lie below TO by a step of 20 kHz at least");
        return std::nullopt;
    }
    return gridChart(from.value->gridKHz, to.value->gridKHz, crystalHz);
}

// The range is checked in whole hertz, so 120000 passes and 120000.001, which is 120000001 Hz,
// does not.
std::optional<long long> bandEdge(const std::string& text)
{
    const auto hertz = readWholeHertz(text, "a frequency");
    if (!hertz.value) {
        refuseValue(hertz.problem);
        return std::nullopt;
    }
    if (*hertz.value < lowestBandHz || *hertz.value > highestBandHz) {
        refuseValue(text + " kHz is outside 2000 to 120000 kHz");
        return std::nullopt;
    }
    return hertz.value;
}

std::optional<ErrorChart> chartPrecisely(const Band& band, long long referenceHz)
{
    // TO is read only once FROM is good, so a single problem is reported, and an empty result here
    // covers a failure of either.
    const auto from = bandEdge(band.from);
    const auto to = from ? bandEdge(band.to) : std::nullopt;
    if (!to)
        return std::nullopt;
    if (*from >= *to) {
        refuseValue("plot " + band.from + " " + band.to + ": FROM must lie below TO");
        return std::nullopt;
    }
    return preciseChart(*from, *to, referenceHz);
}

// Whole or not at all: a chart cut short by a full disk never replaces the
// one that was there.
bool write(const std::string& path, const std::string& svg)
{
    // fwrite may only fill the buffer, so the flush is what shows whether the output took the last
    // bytes.
    if (path == "-")
        return std::fwrite(svg.data(), 1, svg.size(), stdout) == svg.size() &&
               std::fflush(stdout) == 0;
    // QSaveFile writes to a temporary file that commit() puts in place of path. The chain reaches
    // commit() only when the whole chart was accepted; otherwise the temporary file is discarded.
    QSaveFile file(QString::fromStdString(path));
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(svg.data(), static_cast<qint64>(svg.size())) ==
                             static_cast<qint64>(svg.size()) &&
                         file.commit();
    if (!written)
        std::cerr << "vortak-cli: cannot write " << path << ": " << file.errorString().toStdString()
                  << std::endl;
    return written;
}

std::string summary(const std::string& path, const ErrorChart& chart)
{
    return "wrote " + path + ": " + std::to_string(chart.points.size()) + " frequencies from " +
           shortestText(chart.fromKHz) + " to " + shortestText(chart.toKHz) + " kHz, " +
           std::to_string(chart.stretches.size()) +
           (chart.stretches.size() == 1 ? " stretch" : " stretches") +
           " with the VCO out of its range\n";
}

} // namespace

int plot(const QCommandLineParser& options, const QStringList& arguments)
{
    const auto path = valueOf(options, "svg");
    if (!path || path->empty())
        return refuse("plot needs --svg FILE (- for standard output)");
    const auto band = bandFrom(arguments);
    if (!band)
        return badUsage;
    // The crystal brings its own exit status when it cannot be had, so that status is returned
    // instead of badUsage.
    const OutputCrystal crystal = outputCrystal(options, AbsentBoard::Refused); // --ref, --port
    if (!crystal.hertz)
        return crystal.failure;
    const auto chart = options.isSet("precise") ? chartPrecisely(*band, *crystal.hertz)
                                                : chartOnTheGrid(*band, *crystal.hertz);
    if (!chart)
        return badUsage;
    if (!write(*path, svgOf(*chart)))
        return notWritten;
    // With "-" the chart itself is on standard output, and a summary after it would spoil the SVG.
    if (*path != "-")
        std::cout << summary(*path, *chart);
    return done;
}

} // namespace vortak::cli
