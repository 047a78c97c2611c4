// vortak-cli's JSON: one vocabulary for plan, plan --precise and decode,
// each command's keys as the manual names them, and decode giving back what
// plan says of each word.
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "cli_process.h"

namespace vortak {
namespace {

// The keys every report of a word has, in their order: one vocabulary for
// plan, plan --precise and decode.
const QStringList wordKeys = {"word",          "fixed_bits", "reference_khz", "divider_code",
                              "output_divide", "rdw",        "vdw",           "vco_khz",
                              "clk1_khz",      "output_khz", "vco_in_range",  "within_limits",
                              "outside_limits"};

struct KeysRow {
    const char* shows;
    QStringList arguments;
    QStringList keys; // of every line, in order
};

// frequency_khz and clk2_khz are the names of 0.3.0, kept beside the new ones.
const KeysRow keyRows[] = {
    {"plan on the grid",
     {"plan", "--json", "8000", "14318.18", "2020"},
     QStringList{"request_khz", "grid_khz", "error_ppm"} + wordKeys + QStringList{"frequency_khz"}},
    {"plan --precise",
     {"plan", "--precise", "--json", "--ref", "14318.18", "3579.545"},
     QStringList{"request_khz", "error_ppm"} + wordKeys + QStringList{"frequency_khz"}},
    {"decode, a word outside the limits too",
     {"decode", "--json", "60", "88", "47", "57", "20", "2"},
     wordKeys + QStringList{"clk2_khz"}},
    {"ports",
     {"ports", "--json"},
     {"com", "device", "by_id", "description", "usb", "may_open", "problem", "crystal_khz"}},
};

QString manPage()
{
    QFile page(VORTAK_CLI_MAN_PAGE);
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << VORTAK_CLI_MAN_PAGE;
    return QString::fromUtf8(page.readAll());
}

// Each line of each command has exactly its keys, in order, and the manual
// names every one of them.
TEST(CommandLineJson, EachCommandHasItsKeysAndTheManualNamesThem)
{
    ::setenv("VORTAK_COM3", "/nonexistent/vortak-com3", 1); // a row for ports, at least
    const QString manual = manPage();
    for (const KeysRow& row : keyRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = cli(row.arguments);
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        const QStringList lines = done.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            QStringList keys;
            for (const auto& key : QRegularExpression("\"([a-z0-9_]+)\":").globalMatch(line))
                keys << key.captured(1);
            EXPECT_EQ(keys, row.keys) << line.toStdString();
            EXPECT_FALSE(QJsonDocument::fromJson(line.toUtf8()).isNull()) << line.toStdString();
        }
        for (const QString& key : row.keys)
            EXPECT_TRUE(manual.contains(QRegularExpression("\\b" + key + "\\b")))
                << key.toStdString();
    }
    ::unsetenv("VORTAK_COM3");
}

// Decoding what plan prints gives back what plan says the chip makes.
void expectDecodeGivesBack(const std::vector<QJsonObject>& plans,
                           const QStringList& referenceArguments)
{
    QStringList arguments = QStringList{"decode", "--json"} + referenceArguments;
    for (const QJsonObject& plan : plans)
        for (const QJsonValue byte : plan["word"].toArray())
            arguments << QString::number(byte.toInt());
    const Finished decoded = cli(arguments);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const auto words = jsonLines(decoded.out);
    ASSERT_EQ(words.size(), plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans[i]["request_khz"].toDouble());
        for (const QString& key : wordKeys)
            ASSERT_EQ(words[i][key], plans[i][key]) << key.toStdString();
        ASSERT_EQ(words[i]["clk2_khz"], plans[i]["output_khz"]);
    }
}

TEST(CommandLineDecode, GivesBackEveryWordThatPlanAllPrints)
{
    const Finished planned = cli({"plan", "--all", "--json"});
    ASSERT_EQ(planned.exitCode, 0);
    expectDecodeGivesBack(jsonLines(planned.out), {});
}

TEST(CommandLineDecode, GivesBackEveryPreciseWord)
{
    const QStringList frequencies = {"2750", "14318.18", "22579.2", "24576", "33333.333", "100000"};
    for (const QStringList& reference : {QStringList{}, QStringList{"--ref", "14318.18"}}) {
        const Finished planned =
            cli(QStringList{"plan", "--precise", "--json"} + reference +
                (reference.isEmpty() ? frequencies : QStringList{"3579.545", "50000"}));
        ASSERT_EQ(planned.exitCode, 0) << planned.err.toStdString();
        expectDecodeGivesBack(jsonLines(planned.out), reference);
    }
}

} // namespace
} // namespace vortak
