/*
 * Builds the whole SVG document as one string. svgOf picks a ppm scale from the largest absolute
 * error, binds it to the chart in a Frame, and joins the parts in paint order, because later
 * elements cover earlier ones: shading lies under the grid lines, and the dots lie over both.
 * Positions that depend on data go through the two mappings of Frame; the rest is fixed offsets
 * from the drawing's edges. The title and notes that come with the chart are escaped where they
 * are inserted.
 */
#include "cli/svg_chart.h"

#include <algorithm>
#include <cmath>

#include "cli/chart_scale.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

// The drawing, in SVG user units (px at 100 %).
constexpr double width = 960;
// Has to hold the legend, whose second baseline lies at 464 + 74 + 20 = 558.
constexpr double height = 580;
// Leaves room for the ppm labels, which end at 88, and for the rotated axis title at x = 28.
constexpr double left = 96;
constexpr double right = 936;
constexpr double top = 64;
constexpr double bottom = 464;
constexpr double middle = (top + bottom) / 2;

// Light colours first; the dark scheme's follow, each pair far enough apart
// for text on its background (4.5:1) and dots on theirs (3:1).
const char* const style = R"(<style>
  .background { fill: #ffffff; }
  text { fill: #1f2328; font-family: sans-serif; font-size: 13px; }
  .title { font-size: 16px; font-weight: bold; }
  .gridline { stroke: #d0d7de; stroke-width: 1; }
  .zero { stroke: #6e7781; stroke-width: 1; }
  .frame { fill: none; stroke: #57606a; stroke-width: 1; }
  .tick { stroke: #57606a; stroke-width: 1; }
  .points { fill: none; stroke: #0550ae; stroke-width: 2.5; stroke-linecap: round; }
  .vco-out-of-range rect, rect.vco-out-of-range { fill: #cf222e; fill-opacity: 0.16; }
  @media (prefers-color-scheme: dark) {
    .background { fill: #0d1117; }
    text { fill: #e6edf3; }
    .gridline { stroke: #30363d; }
    .zero { stroke: #8b949e; }
    .frame, .tick { stroke: #8b949e; }
    .points { stroke: #58a6ff; }
    .vco-out-of-range rect, rect.vco-out-of-range { fill: #f85149; fill-opacity: 0.24; }
  }
</style>
)";

// Keeps a reference to the chart, so a Frame must not outlive it; svgOf uses it within one call.
struct Frame {
    const ErrorChart& chart;
    PpmScale scale;

    double x(double kHz) const
    {
        // Linear: fromKHz lands on 96, toKHz on 936 and the middle of the band on 516. The two
        // ends must differ, since their distance is the divisor.
        return left + (kHz - chart.fromKHz) / (chart.toKHz - chart.fromKHz) * (right - left);
    }
    double y(double errorPpm) const
    {
        // SVG counts y downwards, so a positive position is subtracted: 1 gives 264 - 200 = 64,
        // the top, and -1 gives 464, the bottom.
        return middle - axisPosition(scale, errorPpm) * (bottom - top) / 2;
    }
};

// Quotes pass unchanged, so the result fits between tags but not inside an attribute value. Going
// byte by byte is fine for UTF-8, whose multi-byte characters contain none of these three.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

std::string at(double value) { return fixedText(value, 2); }

// "+10", "0", "\u221210" (a minus sign, not a hyphen).
std::string signedPpm(double ppm)
{
    // The sign is written here, so the number goes in without its own; 0 gets none.
    return (ppm > 0 ? "+" : ppm < 0 ? "\u2212" : "") + shortestText(std::abs(ppm));
}

std::string sideText(VcoSide side)
{
    return side == VcoSide::Below ? "VCO below 55 MHz" : "VCO above 400 MHz";
}

std::string stretchText(const ChartStretch& s)
{
    // Serves both the description and the tooltip of the shaded rect, so the two agree.
    return sideText(s.side) + ": " + shortestText(s.fromKHz) + " to " + shortestText(s.toKHz) +
           " kHz";
}

double largestError(const ErrorChart& chart)
{
    // Stays 0 for a chart without points, and that is then what the scale is chosen for. Absolute
    // values let one scale serve both signs.
    double largest = 0;
    for (const ChartPoint& point : chart.points)
        largest = std::max(largest, std::abs(point.errorPpm));
    return largest;
}

// What a reader without the picture learns from it.
std::string description(const ErrorChart& chart)
{
    std::string text = std::to_string(chart.points.size()) + " frequencies from " +
                       shortestText(chart.fromKHz) + " to " + shortestText(chart.toKHz) + " kHz";
    // With no points both iterators would be the end and must not be read.
    if (!chart.points.empty()) {
        // Among equal errors this gives the first lowest and the last highest point, so a chart
        // with one constant error names both its ends.
        const auto [lowest, highest] = std::minmax_element(
            chart.points.begin(), chart.points.end(),
            [](const ChartPoint& a, const ChartPoint& b) { return a.errorPpm < b.errorPpm; });
        text += "; errors from " + signedFixedText(lowest->errorPpm, 3) + " ppm at " +
                shortestText(lowest->requestKHz) + " kHz to " +
                signedFixedText(highest->errorPpm, 3) + " ppm at " +
                shortestText(highest->requestKHz) + " kHz";
    }
    for (const ChartStretch& stretch : chart.stretches)
        text += "; " + stretchText(stretch);
    return text + ".";
}

std::string header(const ErrorChart& chart)
{
    // Shared by the svg element and the background rect, so the background fills the drawing.
    const std::string size = "width=\"" + at(width) + "\" height=\"" + at(height) + "\"";
    // aria-labelledby refers to the ids of title and desc below; rename them together.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 " +
           at(width) + " " + at(height) + "\" " + size +
           " role=\"img\" aria-labelledby=\"chart-title chart-desc\">\n<title "
           "id=\"chart-title\">" +
           escaped(chart.title) + "</title>\n<desc id=\"chart-desc\">" +
           escaped(description(chart)) + "</desc>\n" + style + "<rect class=\"background\" " +
           size + "/>\n";
}

std::string stretches(const Frame& f)
{
    std::string out = "<g class=\"vco-out-of-range\">\n";
    for (const ChartStretch& s : f.chart.stretches) {
        // A stretch reaches half a step beyond its end points, but not outside the band: 100 to
        // 140 kHz with a half step of 10 is shaded from 90 to 150. The data attributes and the
        // tooltip keep 100 and 140.
        const double from = f.x(std::max(f.chart.fromKHz, s.fromKHz - f.chart.halfStepKHz));
        const double to = f.x(std::min(f.chart.toKHz, s.toKHz + f.chart.halfStepKHz));
        // At least one unit wide, so that a very narrow stretch still shows.
        out += "  <rect x=\"" + at(from) + "\" y=\"" + at(top) + "\" width=\"" +
               at(std::max(to - from, 1.0)) + "\" height=\"" + at(bottom - top) +
               "\" data-from-khz=\"" + shortestText(s.fromKHz) + "\" data-to-khz=\"" +
               shortestText(s.toKHz) + "\"><title>" + stretchText(s) + "</title></rect>\n";
    }
    return out + "</g>\n";
}

std::string ppmAxis(const Frame& f)
{
    std::string out = "<g class=\"ppm-axis\">\n";
    for (const double tick : ppmTicks(f.scale)) {
        // Formatted once for both ends of the line, which keeps it exactly horizontal.
        const std::string y = at(f.y(tick));
        // The label sits 4 units lower than its line because y is the text's baseline. data-ppm
        // holds the plain number, without the plus or the typographic minus of the visible label.
        out += "  <line class=\"" + std::string(tick == 0 ? "zero" : "gridline") + "\" x1=\"" +
               at(left) + "\" y1=\"" + y + "\" x2=\"" + at(right) + "\" y2=\"" + y + "\"/>\n" +
               "  <text x=\"" + at(left - 8) + "\" y=\"" + at(f.y(tick) + 4) +
               "\" text-anchor=\"end\" data-ppm=\"" + shortestText(tick) + "\">" + signedPpm(tick) +
               "</text>\n";
    }
    return out + "</g>\n";
}

int kHzDecimals(const std::vector<double>& ticks)
{
    // A single tick has no distance to measure; 1 then gives labels without decimals. The ticks
    // must ascend, as the logarithm needs a positive step.
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
    // A step of 0.5 has the logarithm -0.3, floor -1, so one decimal; a step of 20 gives -1,
    // clamped to 0. The 1e-9 absorbs rounding in the subtraction: a step a hair under 0.1 would
    // otherwise get two decimals.
    return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 3);
}

std::string kHzAxis(const Frame& f)
{
    const std::vector<double> ticks = kHzTicks(f.chart.fromKHz, f.chart.toKHz);
    // One count for the whole axis, so that whole and fractional ticks are written alike.
    const int decimals = kHzDecimals(ticks);
    std::string out = "<g class=\"khz-axis\">\n";
    for (const double tick : ticks) {
        const std::string x = at(f.x(tick));
        out += "  <line class=\"tick\" x1=\"" + x + "\" y1=\"" + at(bottom) + "\" x2=\"" + x +
               "\" y2=\"" + at(bottom + 6) + "\"/>\n  <text x=\"" + x + "\" y=\"" +
               at(bottom + 22) + "\" text-anchor=\"middle\" data-khz=\"" +
               fixedText(tick, decimals) + "\">" + fixedText(tick, decimals) + "</text>\n";
    }
    return out + "</g>\n";
}

std::string frameAndTitles(const Frame& f)
{
    // The translation comes before the rotation, so the ppm title turns about its own anchor,
    // halfway up the frame, and reads upwards.
    return "<rect class=\"frame\" x=\"" + at(left) + "\" y=\"" + at(top) + "\" width=\"" +
           at(right - left) + "\" height=\"" + at(bottom - top) + "\"/>\n" +
           "<text class=\"title\" x=\"" + at(left) + "\" y=\"32\">" + escaped(f.chart.title) +
           "</text>\n<text x=\"" + at((left + right) / 2) + "\" y=\"" + at(bottom + 46) +
           "\" text-anchor=\"middle\">requested frequency (kHz)</text>\n" +
           "<text transform=\"translate(28 " + at(middle) +
           ") rotate(-90)\" text-anchor=\"middle\">error of the output (ppm), logarithmic beyond "
           "\u00b1" +
           shortestText(f.scale.unitPpm) + " ppm</text>\n";
}

std::string points(const Frame& f)
{
    std::string path;
    // A move followed by a line of no length draws nothing by itself; the round line cap in the
    // style turns it into a dot 2.5 units across. One path holds the dots of the whole chart.
    for (const ChartPoint& point : f.chart.points)
        path += "M" + at(f.x(point.requestKHz)) + " " + at(f.y(point.errorPpm)) + "h0";
    return "<path class=\"points\" d=\"" + path + "\"/>\n";
}

// A dot and a shaded square, each with what it means.
std::string legend(const ErrorChart& chart)
{
    // The baselines are 538 and 558.
    const double first = bottom + 74;
    const double second = first + 20;
    // The samples use the classes of the real marks and so follow the colour scheme too. The dot's
    // x of 102 is the centre of the square, which spans 96 to 108.
    return "<path class=\"points\" d=\"M" + at(left + 6) + " " + at(first - 4) +
           "h0\"/>\n<text x=\"" + at(left + 20) + "\" y=\"" + at(first) + "\">" +
           escaped(chart.pointsNote) + "</text>\n<rect class=\"vco-out-of-range\" x=\"" + at(left) +
           "\" y=\"" + at(second - 11) + "\" width=\"12\" height=\"12\"/>\n<text x=\"" +
           at(left + 20) + "\" y=\"" + at(second) + "\">" + escaped(chart.stretchNote) +
           "</text>\n";
}

} // namespace

std::string svgOf(const ErrorChart& chart)
{
    const Frame frame{chart, ppmScaleFor(largestError(chart))};
    return header(chart) + stretches(frame) + ppmAxis(frame) + kHzAxis(frame) +
           frameAndTitles(frame) + points(frame) + legend(chart) + "</svg>\n";
}

} // namespace vortak::cli
