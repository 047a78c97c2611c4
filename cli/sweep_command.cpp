// vortak-cli sweep: one apply frame per step from FROM to TO on one opening
// of the port, the dwell between frames counted from the end of each frame.
#include <charconv>

#include "cli/arguments.h"
#include "cli/board_link.h"
#include "cli/commands.h"
#include "cli/plan_report.h"
#include "cli/precise_report.h"
#include "cli/usage.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

// The steps in Hz: FROM, then STEP at a time towards TO, up or down, ending
// at TO or at the last step before it.
struct Steps {
    long long fromHz;
    long long toHz;
    long long stepHz;

    long long count() const { return (toHz > fromHz ? toHz - fromHz : fromHz - toHz) / stepHz + 1; }
    long long at(long long index) const
    {
        return toHz >= fromHz ? fromHz + index * stepHz : fromHz - index * stepHz;
    }
};

std::optional<long long> gridEnd(const QString& argument)
{
    const auto kHz = gridFrequenciesFrom({argument});
    return kHz ? std::optional(kHz->front() * 1000LL) : std::nullopt;
}

std::optional<Steps> gridSteps(const QStringList& arguments)
{
    const auto from = gridEnd(arguments[0]);
    const auto to = from ? gridEnd(arguments[1]) : std::nullopt;
    if (!to)
        return std::nullopt;
    const std::string step = arguments[2].toStdString();
    int kHz = 0;
    const auto [end, error] = std::from_chars(step.data(), step.data() + step.size(), kHz);
    if (error != std::errc{} || end != step.data() + step.size() || kHz <= 0 || kHz % 20 != 0) {
        refuse("the step " + step +
               " must be a whole multiple of 20 kHz on the grid; --precise takes any step to 1 Hz");
        return std::nullopt;
    }
    return Steps{*from, *to, kHz * 1000LL};
}

std::optional<Steps> preciseSteps(const QStringList& arguments, long long referenceHz)
{
    const auto from = readPreciseFrequency(arguments[0].toStdString(), referenceHz);
    const auto to =
        from ? readPreciseFrequency(arguments[1].toStdString(), referenceHz) : std::nullopt;
    const auto step = to ? readKHzToHz(arguments[2].toStdString(), "the step") : std::nullopt;
    if (!step)
        return std::nullopt;
    if (*step == 0) {
        refuse("the step must be at least 0.001 kHz (1 Hz)");
        return std::nullopt;
    }
    return Steps{*from, *to, *step};
}

struct Step {
    ProgrammingWord word;
    std::string frequencyText;
};

Step stepAt(long long hertz, std::optional<long long> referenceHz)
{
    if (referenceHz)
        return {plannedPrecisely(hertz, *referenceHz).word, kHzText(hertz)};
    const auto kHz = static_cast<int>(hertz / 1000);
    warnOfVcoOutsideRange(kHz);
    return {planned(kHz).word, std::to_string(kHz)};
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
    std::optional<long long> referenceHz;
    if (options.isSet("precise"))
        referenceHz = readReference(valueOf(options, "ref"));
    if (!dwellMs || (options.isSet("precise") && !referenceHz))
        return badUsage;
    const auto steps = referenceHz ? preciseSteps(arguments, *referenceHz) : gridSteps(arguments);
    if (!steps)
        return badUsage;

    BoardLink board;
    if (!board.open(*portName))
        return portFailed;
    for (long long index = 0; index < steps->count(); ++index) {
        if (index > 0)
            board.dwell(*dwellMs);
        if (const auto stopped = board.stopped())
            return *stopped;
        const Step step = stepAt(steps->at(index), referenceHz);
        if (!board.apply(step.word, step.frequencyText))
            return portFailed;
    }
    return board.stopped().value_or(done);
}

} // namespace vortak::cli
