// vortak-cli plot as a reader of its SVG meets it: the points, the axes and
// the shaded stretches, read from the file's structure rather than its pixels.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "cli_process.h"

namespace vortak {
namespace {

// Runs vortak-cli plot with tables of arguments and checks the SVG it draws or the words it
// refuses with. plotted has the program write a temporary file and hands back its bytes; chartIn
// walks the XML once and gathers what it finds into a Chart. Expectations are in kHz and ppm but
// points are in drawing units, so Chart converts through the drawing's own ticks, which must be
// read before xOf, yOfTick or nearest can answer.
struct Tick {
    double value; // kHz or ppm
    double at;    // x or y
};

struct Stretch {
    double fromKHz;
    double toKHz;
    bool operator==(const Stretch&) const = default;
};

struct Point {
    double x;
    double y;
};

// What the SVG holds, as a reader of its markup finds it.
struct Chart {
    bool wellFormed = false;
    QString title;
    QString style;
    double frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    std::vector<Tick> kHzTicks;
    std::vector<Tick> ppmTicks;
    std::vector<Stretch> stretches;
    std::vector<Point> points;

    // The x of a frequency, from the first and last kHz ticks.
    double xOf(double kHz) const
    {
        // Assumes a linear axis, and needs the first and last ticks to differ in value or it
        // divides by zero. With 15000 at x 60 and 15100 at x 660, 15020 kHz lies at 60 + 20 / 100
        // * 600 = 180.
        const Tick& a = kHzTicks.front();
        const Tick& b = kHzTicks.back();
        return a.at + (kHz - a.value) / (b.value - a.value) * (b.at - a.at);
    }
    double yOfTick(double ppm) const
    {
        for (const Tick& tick : ppmTicks)
            if (tick.value == ppm)
                return tick.at;
        // ADD_FAILURE records the failure without leaving the function, so a value must still be
        // returned; the caller's comparison then runs against 0.
        ADD_FAILURE() << "no tick at " << ppm << " ppm";
        return 0;
    }
    const Point& nearest(double kHz) const
    {
        const double x = xOf(kHz);
        // Compares x alone, the first of two equally near points winning. Needs at least one
        // point, since the end of an empty list cannot be dereferenced.
        return *std::min_element(points.begin(), points.end(), [&](const Point& a, const Point& b) {
            return std::abs(a.x - x) < std::abs(b.x - x);
        });
    }
};

double number(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(name).toDouble();
}

void readPoints(QStringView path, std::vector<Point>& points)
{
    // Each point is a move and a line of zero length: M12.5 40.25h0 gives {12.5, 40.25}. A
    // coordinate with a minus sign does not match, so its point would be missing from the count.
    static const QRegularExpression dot("M([0-9.]+) ([0-9.]+)h0");
    for (const auto& match : dot.globalMatch(path))
        points.push_back({match.captured(1).toDouble(), match.captured(2).toDouble()});
}

void readFrame(const QXmlStreamAttributes& a, Chart& chart)
{
    chart.frameLeft = number(a, "x");
    chart.frameTop = number(a, "y");
    chart.frameRight = chart.frameLeft + number(a, "width");
    chart.frameBottom = chart.frameTop + number(a, "height");
}

Chart chartIn(const QByteArray& svg)
{
    Chart chart;
    QXmlStreamReader xml(svg);
    QString group;
    while (!xml.atEnd()) {
        // The end of any g clears the name, which is enough for groups that do not nest.
        if (xml.readNext() == QXmlStreamReader::EndElement && xml.name() == u"g")
            group.clear();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.name();
        // The first title that has text wins. Rectangles count as stretches inside the
        // vco-out-of-range group, while the points must come from a path outside any group with a
        // class. A ppm label's y is taken as 4 below its tick, so a label at 104 means 100.
        if (name == u"svg")
            chart.wellFormed = xml.namespaceUri() == u"http://www.w3.org/2000/svg";
        else if (name == u"g")
            group = a.value("class").toString();
        else if (name == u"title" && chart.title.isEmpty())
            chart.title = xml.readElementText();
        else if (name == u"style")
            chart.style = xml.readElementText();
        else if (name == u"rect" && a.value("class") == u"frame")
            readFrame(a, chart);
        else if (name == u"rect" && group == u"vco-out-of-range")
            chart.stretches.push_back({number(a, "data-from-khz"), number(a, "data-to-khz")});
        else if (name == u"text" && a.hasAttribute("data-khz"))
            chart.kHzTicks.push_back({number(a, "data-khz"), number(a, "x")});
        else if (name == u"text" && a.hasAttribute("data-ppm"))
            chart.ppmTicks.push_back({number(a, "data-ppm"), number(a, "y") - 4});
        else if (name == u"path" && a.value("class") == u"points" && group.isEmpty() &&
                 chart.points.empty())
            readPoints(a.value("d"), chart.points);
    }
    chart.wellFormed = chart.wellFormed && !xml.hasError();
    return chart;
}

struct PlotRow {
    const char* shows;
    QStringList arguments;
    std::size_t points;
    std::vector<Stretch> stretches;
    double probeKHz; // a point whose error is known lies between these ticks
    double probeLowPpm;
    double probeHighPpm;
};

// The grid steps by 20 kHz and counts both ends: (120000 - 2000) / 20 + 1 = 5901 points. Precise
// over the whole band has 4863, which is 2760 to 100000 in the same steps, 97240 / 20 + 1, with no
// points where the frequency is out of reach. Over 4 kHz, 2000 steps are 2 Hz each.
const PlotRow plotRows[] = {
    {"the whole band on the grid: the VCO below 55 MHz up to 2740 kHz, above 400 from 100100",
     {},
     5901,
     {{2000, 2740}, {100100, 120000}},
     15020, // +27.175 ppm
     10,
     100},
    {"the grid's worst step, below its VCO range",
     {"2000", "2100"},
     6,
     {{2000, 2100}},
     2020, // +9139 ppm
     1000,
     10000},
    {"a stretch of the grid inside the VCO's range", {"15000", "15100"}, 6, {}, 15020, 10, 100},
    {"precise over the whole band: out of reach below 2750 and above 100000 kHz",
     {"--precise"},
     4863,
     {{2000, 2750}, {100000, 120000}},
     2760, // exactly on the request
     0,
     0},
    {"precise in 2000 steps of 2 Hz",
     {"--precise", "24576", "24580"},
     2001,
     {},
     24576, // +11.03 ppm
     10,
     100},
    {"precise from another crystal",
     {"--precise", "--ref", "14318.18", "14318.18", "16318.18"},
     2001,
     {},
     14318.18, // the crystal itself: RDW 4, VDW 4, divide by 2
     0,
     0},
};

QByteArray plotted(const QStringList& arguments, Finished& done)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("error.svg");
    done = cli(QStringList{"plot"} + arguments + QStringList{"--svg", path});
    QFile file(path);
    // A file that was not written gives no bytes, which chartIn reports as not well formed.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectAxesInOrder(const Chart& chart)
{
    ASSERT_GE(chart.kHzTicks.size(), 5u);
    ASSERT_GE(chart.ppmTicks.size(), 5u);
    for (std::size_t i = 1; i < chart.kHzTicks.size(); ++i) {
        EXPECT_GT(chart.kHzTicks[i].value, chart.kHzTicks[i - 1].value);
        EXPECT_GT(chart.kHzTicks[i].at, chart.kHzTicks[i - 1].at);
    }
    for (const Tick& a : chart.ppmTicks)
        for (const Tick& b : chart.ppmTicks)
            if (a.value > b.value) {
                EXPECT_LT(a.at, b.at) << a.value << " ppm drawn below " << b.value;
            }
}

void expectPointsInsideInOrder(const Chart& chart)
{
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const Point& p = chart.points[i];
        EXPECT_TRUE(p.x >= chart.frameLeft && p.x <= chart.frameRight && p.y >= chart.frameTop &&
                    p.y <= chart.frameBottom)
            << "point " << i << " at " << p.x << " " << p.y;
        // Strictly rising, so two points sharing an x fail as well. The first has none before it,
        // and i - 1 would wrap round.
        if (i > 0) {
            EXPECT_GT(p.x, chart.points[i - 1].x) << "point " << i;
        }
    }
}

TEST(CommandLinePlot, DrawsEachPointAxisAndStretch)
{
    for (const PlotRow& row : plotRows) {
        SCOPED_TRACE(row.shows);
        Finished done;
        const Chart chart = chartIn(plotted(row.arguments, done));
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        EXPECT_TRUE(done.out.startsWith("wrote ")) << done.out.toStdString();
        ASSERT_TRUE(chart.wellFormed);
        EXPECT_FALSE(chart.title.isEmpty());
        EXPECT_TRUE(chart.style.contains("@media (prefers-color-scheme: dark)"));
        expectAxesInOrder(chart);
        EXPECT_EQ(chart.points.size(), row.points);
        expectPointsInsideInOrder(chart);
        EXPECT_EQ(chart.stretches, row.stretches);
        const Point& probe = chart.nearest(row.probeKHz);
        // nearest gives some point however far off, so this is what shows that one was drawn at
        // the probed frequency.
        EXPECT_NEAR(probe.x, chart.xOf(row.probeKHz), 0.02);
        // y shrinks as ppm grows, so the low tick sets the largest y allowed and the high tick the
        // smallest. At 15020 kHz, +27.175 ppm must fall between ticks 10 and 100; where both are 0
        // the point must lie on that tick.
        EXPECT_LE(probe.y, chart.yOfTick(row.probeLowPpm) + 0.1);
        EXPECT_GE(probe.y, chart.yOfTick(row.probeHighPpm) - 0.1);
    }
}

TEST(CommandLinePlot, WritesToStandardOutputWithDash)
{
    const Finished done = cli({"plot", "15000", "15100", "--svg", "-"});
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    // Standard output must hold the SVG and nothing else: a line of text before or after the root
    // element is an XML error.
    const Chart chart = chartIn(done.out.toUtf8());
    EXPECT_TRUE(chart.wellFormed);
    EXPECT_EQ(chart.points.size(), 6u);
}

// The README's chart is what plot draws today: it cannot drift from the plan.
TEST(CommandLinePlot, TheReadmesChartIsCurrent)
{
    QFile committed(VORTAK_README_CHART);
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << VORTAK_README_CHART;
    const Finished done = cli({"plot", "--svg", "-"});
    ASSERT_EQ(done.exitCode, 0);
    // Byte for byte. A plain comparison keeps a failure to the one hint, where EXPECT_EQ would
    // print both documents whole.
    EXPECT_TRUE(done.out.toUtf8() == committed.readAll())
        << "vortak-cli plot --svg docs/error-across-the-band.svg draws it anew";
}

struct RefusalRow {
    const char* shows;
    QStringList arguments;
    int exitCode;
    QString err; // contained in standard error
};

// 2001 and 2009 both lie nearest the grid's 2000, which leaves no step between them. 120000.001 is
// 1 Hz above the band, and 3000.0001 is a tenth of a hertz off a whole one.
const RefusalRow refusalRows[] = {
    {"no file", {"plot"}, 2, "plot needs --svg FILE"},
    {"one edge alone", {"plot", "2000", "--svg", "-"}, 2, "plot takes FROM and TO"},
    {"edges the wrong way", {"plot", "3000", "2000", "--svg", "-"}, 2, "FROM must lie below TO"},
    {"edges one step apart once moved",
     {"plot", "2001", "2009", "--svg", "-"},
     2,
     "FROM must lie below TO by a step of 20 kHz"},
    {"outside the band", {"plot", "1000", "2000", "--svg", "-"}, 2, "outside 2000 to 120000 kHz"},
    {"precise outside the band",
     {"plot", "--precise", "2000", "120000.001", "--svg", "-"},
     2,
     "outside 2000 to 120000 kHz"},
    {"precise finer than 1 Hz",
     {"plot", "--precise", "2000", "3000.0001", "--svg", "-"},
     2,
     "taken to 1 Hz"},
    {"another crystal on the grid",
     {"plot", "--ref", "10000", "--svg", "-"},
     2,
     "--ref needs --precise"},
    {"an option of another command", {"plot", "--store", "--svg", "-"}, 2, "plot takes no --store"},
    {"a file that cannot be written",
     {"plot", "--svg", "/nonexistent/vortak/error.svg"},
     1,
     "vortak-cli: cannot write /nonexistent/vortak/error.svg: "},
};

TEST(CommandLinePlot, RefusesWhatItCannotDraw)
{
    for (const RefusalRow& row : refusalRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cli(row.arguments);
        EXPECT_EQ(done.exitCode, row.exitCode);
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
        EXPECT_TRUE(done.out.isEmpty()) << done.out.toStdString();
    }
}

} // namespace
} // namespace vortak
