// vortak-cli sweep: one apply frame per step from FROM to TO on one opening
// of the port, the dwell between frames counted from the end of each frame.
#include <iostream>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/board_link.h"
#include "cli/commands.h"
#include "cli/frame_run.h"
#include "cli/frequency_reading.h"
#include "cli/plan_rows.h"
#include "cli/usage.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

constexpr long long gridStepHz = 20'000;

// The steps in Hz: FROM, then STEP at a time towards TO, up or down, ending
// at TO or at the last step before it.
struct Steps {
    long long fromHz;
    long long toHz;
    long long stepHz;

    // The division drops a partial step, and the 1 counts FROM itself. From 2000 to 2100 kHz by 40
    // kHz gives 100 / 40 + 1 = 3 frames, at 2000, 2040 and 2080. Equal ends give one frame. stepHz
    // must be above 0; the direction comes from the ends, not from its sign.
    long long count() const { return (toHz > fromHz ? toHz - fromHz : fromHz - toHz) / stepHz + 1; }
    long long at(long long index) const
    {
        return toHz >= fromHz ? fromHz + index * stepHz : fromHz - index * stepHz;
    }
    long long lastHz() const { return at(count() - 1); }
};

std::optional<long long> gridEnd(const QString& argument)
{
    const std::string text = argument.toStdString();
    const auto request = readGridRequest(text);
    if (!request.value) {
        refuseValue(request.problem);
        return std::nullopt;
    }
    noteOffGrid(text, *request.value);
    // Grid ends are carried in Hz like precise ones, so Steps serves both modes.
    return request.value->gridKHz * 1000LL;
}

std::optional<long long> preciseEnd(const QString& argument, long long referenceHz)
{
    const auto hertz = readPreciseRequest(argument.toStdString(), referenceHz);
    if (!hertz.value)
        refuseValue(hertz.problem);
    return hertz.value;
}

// STEP: above 0, and on the grid a whole multiple of 20 kHz.
std::optional<long long> stepOf(const QString& argument, bool onTheGrid)
{
    const std::string text = argument.toStdString();
    const auto hertz = readWholeHertz(text, "the step");
    // Both ends are already on the grid, so a step of whole 20 kHz keeps each frequency between
    // them there too, as rowAt needs. A step of 30 kHz leaves 10000 Hz over and is refused.
    const bool fits =
        hertz.value && *hertz.value > 0 && (!onTheGrid || *hertz.value % gridStepHz == 0);
    if (fits)
        return hertz.value;
    // Text that is no number gets this message too; the problem from readWholeHertz is not
    // printed.
    refuseValue(onTheGrid
                    ? "the step " + text +
                          " must be a whole multiple of 20 kHz on the grid, 20 or more; --precise "
                          "takes any step to 1 Hz"
                    : "the step " + text + " must be 0.001 kHz (1 Hz) or more, to 1 Hz");
    return std::nullopt;
}

std::optional<Steps> stepsOf(const QStringList& arguments, std::optional<long long> referenceHz)
{
    // A reference means --precise, and its absence means the grid; the choice holds for both ends.
    const auto end = [&](const QString& argument) {
        return referenceHz ? preciseEnd(argument, *referenceHz) : gridEnd(argument);
    };
    const auto from = end(arguments[0]);
    // Each argument is read only if the one before it was good, so the first bad one ends the
    // reading. The caller has checked that there are three.
    const auto to = from ? end(arguments[1]) : std::nullopt;
    const auto step = to ? stepOf(arguments[2], !referenceHz) : std::nullopt;
    if (!step)
        return std::nullopt;
    return Steps{*from, *to, *step};
}

// The step's row: planned for the reference with --precise, else the
// window's word with what the chip makes of it from the crystal.
PlanRow rowAt(long long hertz, std::optional<long long> referenceHz, long long crystalHz)
{
    if (referenceHz)
        return plannedPrecisely(hertz, *referenceHz);
    const auto kHz = static_cast<int>(hertz / 1000);
    warnOfVcoOutsideRange(kHz, crystalHz);
    return plannedOnGrid({static_cast<double>(kHz), kHz}, crystalHz);
}

// Said once the last frame has gone, when it was not for TO.
void noteAnEndBeforeTo(const Steps& steps)
{
    // From 2000 to 2100 kHz by 40 kHz this reports an end at 2080; by 50 kHz the last frame is at
    // TO and nothing is said.
    if (steps.lastHz() != steps.toHz)
        std::cerr << "vortak-cli: the sweep ended at " << kHzText(steps.lastHz())
                  << " kHz, the last whole step of " << kHzText(steps.stepHz) << " kHz before "
                  << kHzText(steps.toHz) << " kHz" << std::endl;
}

} // namespace

int sweep(const QCommandLineParser& options, const QStringList& arguments)
{
    if (arguments.size() != 3)
        return refuse("sweep takes FROM TO STEP");
    const auto portName = portFrom(options, "sweep");
    if (!portName)
        return badUsage;
    const auto dwellText = valueOf(options, "dwell");
    if (!dwellText)
        return refuse("sweep needs --dwell MS");
    const auto dwellMs = readDwell(*dwellText);
    const auto crystalHz = sendingCrystal(options); // --ref, or the board's
    if (!dwellMs || !crystalHz)
        return badUsage;
    std::optional<long long> referenceHz; // what --precise plans for
    if (options.isSet("precise"))
        referenceHz = *crystalHz;
    const auto steps = stepsOf(arguments, referenceHz);
    if (!steps)
        return badUsage;

    const auto frameAt = [&](long long index) {
        return RunFrame{rowAt(steps->at(index), referenceHz, *crystalHz), *dwellMs};
    };
    return sendRun(options, *portName, *crystalHz,
                   {steps->count(), frameAt, [&] { noteAnEndBeforeTo(*steps); }});
}

} // namespace vortak::cli
