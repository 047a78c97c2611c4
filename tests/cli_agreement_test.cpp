// vortak-cli plans with the window's own functions: what it prints for every
// slider frequency is what the window shows on that position.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "port_wait.h"
#include "recording_library.h"
#include "ui/form1.h"

namespace vortak {
namespace {

// Gives 8000 as a space and the digits. toInt() yields 0 for a number with a fraction, so such a
// value must be cut to an int before it comes here.
QString signedNumber(const QJsonValue& value) { return " " + QString::number(value.toInt()); }

TEST(CommandLineAgreement, EverySliderPositionShowsWhatPlanAllPrints)
{
    QProcess cli;
    cli.start(VORTAK_CLI, {"plan", "--all", "--json"});
    ASSERT_TRUE(cli.waitForFinished(-1));
    const QList<QByteArray> lines = cli.readAllStandardOutput().trimmed().split('\n');
    // Without the count, a plan that stopped short would pass, as the loop checks only the lines
    // it gets.
    ASSERT_EQ(lines.size(), 5901);

    RecordingLibrary library;
    Form1 window(library, library);
    // A scroll bar signals only a change of value, so a position it already holds would not make
    // the window write its texts again.
    window.HScroll1->setValue(101);
    for (const QByteArray& line : lines) {
        const QJsonObject planned = QJsonDocument::fromJson(line).object();
        const int frequency = planned["frequency_khz"].toInt();
        // One position is 20 kHz: 10100 kHz is position 505.
        window.HScroll1->setValue(frequency / 20);
        waitForPort(window);
        const QJsonArray word = planned["word"].toArray();
        // The VCO frequency is cut to whole kHz, not rounded.
        const QString settings = signedNumber(frequency) + " " +
                                 signedNumber(static_cast<int>(planned["vco_khz"].toDouble())) +
                                 "  " + signedNumber(planned["rdw"]) + "  " +
                                 signedNumber(planned["vdw"]);
        const QString bytes =
            signedNumber(word[0]) + " " + signedNumber(word[1]) + " " + signedNumber(word[2]);
        ASSERT_EQ(window.Text2->text(), settings) << frequency;
        ASSERT_EQ(window.Text3->text(), bytes) << frequency;
    }
}

} // namespace
} // namespace vortak
