// vortak-cli set: opens the port as the window's COMx option does and sends
// the apply frame, and with --store the store frame. On a stalled line each
// frame is tried again for up to --wait seconds.
#include <charconv>
#include <chrono>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/board_link.h"
#include "cli/commands.h"
#include "cli/frequency_reading.h"
#include "cli/plan_rows.h"
#include "cli/presets.h"
#include "cli/usage.h"

namespace vortak::cli {

namespace {

// The row of the request: the word to send and what the chip makes of it
// from the crystal (--ref, or the board's): with --precise the word is
// planned for it, on the grid the word stays the window's.
std::optional<PlanRow> wantedRow(const QCommandLineParser& options, const QString& argument)
{
    const auto named = frequencyNamedBy(argument.toStdString()); // @NAME: a preset's
    if (!named)
        return std::nullopt;
    const std::string& text = *named;
    const auto crystalHz = sendingCrystal(options);
    if (!crystalHz)
        return std::nullopt;
    if (!options.isSet("precise")) {
        const auto request = readGridRequest(text);
        if (!request.value) {
            refuseValue(request.problem);
            return std::nullopt;
        }
        noteOffGrid(text, *request.value);
        warnOfVcoOutsideRange(request.value->gridKHz, *crystalHz);
        return plannedOnGrid(*request.value, *crystalHz);
    }
    const auto hertz = readPreciseRequest(text, *crystalHz);
    if (!hertz.value) {
        refuseValue(hertz.problem);
        return std::nullopt;
    }
    return plannedPrecisely(*hertz.value, *crystalHz);
}

constexpr double defaultWaitSeconds = 2;
constexpr double longestWaitSeconds = 3600;

std::optional<std::chrono::milliseconds> waitFrom(const QCommandLineParser& options)
{
    double seconds = defaultWaitSeconds;
    if (options.isSet("wait")) {
        const std::string text = options.value("wait").toStdString();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Written as !(seconds >= 0) so that "nan", which from_chars accepts, is refused too;
        // "inf" fails the upper limit. Both must go before the cast below, which is undefined for
        // them. "5s" is refused because parsing stops before the end.
        if (error != std::errc{} || end != text.data() + text.size() || !(seconds >= 0) ||
            seconds > longestWaitSeconds)
            return std::nullopt;
    }
    // Parts of a millisecond are cut off: 1.5 gives 1500 ms and 0.0005 gives 0.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

int set(const QCommandLineParser& options, const QStringList& arguments)
{
    if (arguments.size() != 1)
        return refuse("set takes one frequency");
    const auto portName = portFrom(options, "set");
    if (!portName)
        return badUsage;
    const auto wanted = wantedRow(options, arguments.front());
    if (!wanted)
        return badUsage;
    const auto wait = waitFrom(options);
    if (!wait)
        return refuse("--wait takes a number of seconds from 0 to 3600");

    BoardLink board(options.isSet("json"));
    board.waitForAStalledLine(*wait);
    if (!board.open(*portName))
        return portFailed;
    if (const auto stopped = board.stopped())
        return *stopped;
    const ProgrammingWord& word = wanted->report.word;
    const FrameLine line =
        frameLineOf(*wanted, boardCrystalNote(options, wanted->report.referenceHz));
    if (!board.apply(word, line))
        return board.stopped().value_or(portFailed);
    if (const auto stopped = board.stopped())
        return *stopped;
    if (options.isSet("store") && !board.store(word, line))
        return board.stopped().value_or(portFailed);
    return board.stopped().value_or(done);
}

} // namespace vortak::cli
