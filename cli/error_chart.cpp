/*
 * Plans a band of frequencies one by one and collects each output error as a point, and the parts
 * of the band where the VCO leaves its range as stretches. On the grid, a frequency whose word is
 * out of range still gets its point, and also starts or lengthens a stretch. The precise chart
 * asks for the reachable range first, plans inside it and shades what lies beyond on either side.
 * Both go from low to high, which the joining of neighbours into stretches relies on.
 */
#include "cli/error_chart.h"

#include <algorithm>

#include "cli/plan_rows.h"
#include "plan/chip_output.h"
#include "plan/frequency_entry.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

constexpr long long preciseSteps = 2000;
constexpr long long coarsestPreciseStepHz = kHzPerPosition * 1000;

double kHzOf(long long hertz) { return static_cast<double>(hertz) / 1000; }

// Meant for a word already found out of range: whatever is not below the lowest VCO frequency then
// counts as above the highest.
VcoSide sideOf(const WordReport& report)
{
    return report.decoded.clocks.vcoKHz < lowestVcoKHz ? VcoSide::Below : VcoSide::Above;
}

// Adds the frequency to the stretch it continues, or starts a new one.
void extendStretches(std::vector<ChartStretch>& stretches, double kHz, VcoSide side)
{
    // With 20 kHz steps, 10000 and then 10020 on the same side join; a gap of 40 kHz or a change
    // of side starts a new stretch.
    const bool continues = !stretches.empty() && stretches.back().side == side &&
                           kHz - stretches.back().toKHz <= kHzPerPosition;
    if (continues)
        stretches.back().toKHz = kHz;
    else
        stretches.push_back({kHz, kHz, side});
}

std::vector<long long> preciseRequests(long long fromHz, long long toHz)
{
    // A band of 1000000 Hz gives steps of 500 Hz. One narrower than 2000 Hz divides to 0, which
    // the clamp raises to 1 so that the loop moves on; 118000000 Hz gives 59000, cut to 20000.
    const long long stepHz = std::clamp((toHz - fromHz) / preciseSteps, 1LL, coarsestPreciseStepHz);
    std::vector<long long> requests;
    for (long long hertz = fromHz; hertz < toHz; hertz += stepHz)
        requests.push_back(hertz);
    // The loop stops short of toHz, so the end of the band is added here once, whether or not the
    // steps land on it.
    requests.push_back(toHz);
    return requests;
}

} // namespace

ErrorChart gridChart(int fromKHz, int toKHz, long long crystalHz)
{
    // The half step, 10 kHz, gives width to a stretch of a single frequency, whose two ends are
    // equal.
    ErrorChart chart{"Output error of the window's 20 kHz grid, from a " + kHzText(crystalHz) +
                         " kHz crystal",
                     "a dot for each slider frequency",
                     "shaded: the window's word runs the VCO outside the chip's 55 to 400 MHz",
                     static_cast<double>(fromKHz),
                     static_cast<double>(toKHz),
                     kHzPerPosition / 2.0,
                     {},
                     {}};
    for (int kHz = fromKHz; kHz <= toKHz; kHz += kHzPerPosition) {
        const PlanRow planned = plannedOnGrid({static_cast<double>(kHz), kHz}, crystalHz);
        chart.points.push_back({static_cast<double>(kHz), planned.errorPpm});
        if (!planned.report.vcoInRange())
            extendStretches(chart.stretches, kHz, sideOf(planned.report));
    }
    return chart;
}

ErrorChart preciseChart(long long fromHz, long long toHz, long long referenceHz)
{
    ErrorChart chart{"Output error of the nearest setting to 1 Hz, from a " + kHzText(referenceHz) +
                         " kHz crystal",
                     "a dot for each frequency planned",
                     "shaded: out of reach, where every setting runs the VCO outside the chip's "
                     "55 to 400 MHz",
                     kHzOf(fromHz),
                     kHzOf(toHz),
                     0,
                     {},
                     {}};
    const ReachableRange reachable = reachableRange(referenceHz);
    // Clipped to the band: one wholly below reach is shaded from end to end and gets no points.
    if (fromHz < reachable.lowestHz)
        chart.stretches.push_back(
            {kHzOf(fromHz), kHzOf(std::min(toHz, reachable.lowestHz)), VcoSide::Below});
    for (const long long hertz : preciseRequests(fromHz, toHz))
        if (hertz >= reachable.lowestHz && hertz <= reachable.highestHz)
            chart.points.push_back({kHzOf(hertz), plannedPrecisely(hertz, referenceHz).errorPpm});
    if (toHz > reachable.highestHz)
        chart.stretches.push_back(
            {kHzOf(std::max(fromHz, reachable.highestHz)), kHzOf(toHz), VcoSide::Above});
    return chart;
}

} // namespace vortak::cli
