// What the window takes from the user's configuration for the board at its
// port: the crystal kept for it, which the output line is for while the word
// of each slider position stays the same; and, only when asked for, the
// frequency it last sent to that board, sent again at start.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>
#include <memory>

#include "plan/chip_output.h"
#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"
#include "plan/word_decode.h"
#include "port_wait.h"
#include "recording_library.h"
#include "ui/board_output.h"
#include "ui/form1.h"
#include "ui/status_lines.h"

namespace vortak {
namespace {

using Frames = std::vector<std::vector<int>>;

// The board at COM1 is /dev/test to the recording library.
const char* const board = "/dev/test";

QString plainText(const QLabel* label)
{
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText().replace(QChar::Nbsp, ' ');
}

// A configuration folder of the test's own, and windows on COM1 that read it.
class Form1BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(folder.filePath("vortak")));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved); }

    void write(const char* name, const QString& text) const
    {
        QFile file(folder.filePath(QString("vortak/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QString read(const char* name) const
    {
        QFile file(folder.filePath(QString("vortak/") + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A window started as vortak starts it, its port COM1 open.
    std::unique_ptr<Form1> started(RecordingLibrary& library, bool restore = false)
    {
        library.openable = {"COM1:9600,N,8,2", "COM1:9600,N,8,1"};
        auto window = std::make_unique<Form1>(library, library);
        window->announcer.alsoTell = [this](const QString& text) { spoken.push_back(text); };
        window->load("1", restore);
        waitForPort(*window);
        return window;
    }

    QTemporaryDir folder;
    QByteArray saved;
    std::vector<QString> spoken;
};

struct CrystalRow {
    const char* crystals; // the file's text
    const char* line;     // the output line at 15020 kHz
    const char* tip;      // in its tooltip
    const char* spoken;   // announced of the output
};

const CrystalRow crystalRows[] = {
    {"", "Output 15020.408 kHz, +27 ppm", "", "15020.408 kHz, +27 ppm"},
    {"/dev/test 19999.952\n", "Output 15020.372 kHz with this board's crystal 19999.952 kHz",
     "15020.372 kHz, +25 ppm from /dev/test's crystal, 19999.952 kHz, kept in ",
     "15020.372 kHz, +25 ppm"},
    {"# measured\r\n/dev/test -2.4ppm\r\n",
     "Output 15020.372 kHz with this board's crystal 19999.952 kHz",
     "from /dev/test's crystal, 19999.952 kHz (-2.4ppm), kept in ", "15020.372 kHz, +25 ppm"},
    {"/dev/other 19999.952\n", "Output 15020.408 kHz, +27 ppm", "", "15020.408 kHz, +27 ppm"},
    {"  /dev/test\t19999.952 \t\n", // blanks a person left around it
     "Output 15020.372 kHz with this board's crystal 19999.952 kHz", "from /dev/test's crystal",
     "15020.372 kHz, +25 ppm"},
    {"/dev/test 19999,952\n",
     "Output 15020.408 kHz, +27 ppm from 20000 kHz: this board's crystal is unreadable",
     "crystals:1: \"/dev/test 19999,952\": \"19999,952\" is not a decimal number of kHz",
     "15020.408 kHz, +27 ppm"},
};

// The line tells what the chip makes from the board's own crystal; the word
// the slider position sends is the one it always sends.
TEST_F(Form1BoardTest, OutputLineIsForTheCrystalKeptForTheBoard)
{
    for (const CrystalRow& row : crystalRows) {
        SCOPED_TRACE(row.crystals);
        write("crystals", row.crystals);
        RecordingLibrary library;
        const auto window = started(library);
        spoken.clear();
        window->HScroll1->setValue(751);
        waitForPort(*window);
        EXPECT_EQ(plainText(window->OutputLine), row.line);
        EXPECT_TRUE(window->OutputLine->toolTip().contains(row.tip))
            << window->OutputLine->toolTip().toStdString();
        EXPECT_EQ(window->Text3->text(), " 60  88  47");
        EXPECT_EQ(library.frames(), (Frames{{65, 60, 88, 47}}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->announcer.busy(); }));
        const QString said = QStringList(spoken.begin(), spoken.end()).join(" | ");
        EXPECT_TRUE(said.contains(row.spoken)) << said.toStdString();
        EXPECT_FALSE(said.contains("crystal")) << said.toStdString(); // said short
    }
}

// The crystal is read at each opening: one kept while the window runs
// shows once a port option opens the port again.
TEST_F(Form1BoardTest, CrystalKeptWhileTheWindowRunsShowsAtTheNextOpening)
{
    RecordingLibrary library;
    const auto window = started(library);
    window->HScroll1->setValue(751);
    waitForPort(*window);
    EXPECT_EQ(plainText(window->OutputLine), "Output 15020.408 kHz, +27 ppm");
    write("crystals", "/dev/test -2.4ppm\n");
    window->Option1->click();
    waitForPort(*window);
    EXPECT_EQ(plainText(window->OutputLine),
              "Output 15020.372 kHz with this board's crystal 19999.952 kHz");
    EXPECT_EQ(library.frames(), (Frames{{65, 60, 88, 47}}));
}

// From every crystal a board may have, every slider position's output line
// fits, its VCO warning included; the line is what the chip makes of the
// window's word from that crystal.
TEST(BoardOutputLine, FitsAndIsTheWordsOutputFromTheCrystalAtEveryPosition)
{
    RecordingLibrary library;
    Form1 window(library, library);
    QFont bold = window.OutputLine->font();
    bold.setBold(true);
    const QFontMetrics metrics = window.OutputLine->fontMetrics();
    const QFontMetrics warning(bold);
    for (const long long crystalHz : {19'980'000LL, 19'999'952LL, 20'020'000LL}) {
        const BoardSettings settings{board, BoardCrystal{"", crystalHz}, {}};
        for (int position = lowestPosition; position <= highestPosition; ++position) {
            const FrequencyPlan plan = *planFrequency(frequencyAtPosition(position));
            const ChipOutput output = chipOutput(plan, crystalHz);
            const ChipClocks clocks = decodeWord(makeWord(plan), crystalHz).clocks;
            ASSERT_EQ(output.clk2KHz, clocks.clk2KHz) << position;
            ASSERT_EQ(output.vcoKHz, clocks.vcoKHz) << position;
            const QString line = QString::fromStdString(outputLineText(output, settings)) + "  ";
            const int width =
                metrics.horizontalAdvance(line) +
                warning.horizontalAdvance(QString::fromStdString(vcoWarningText(output, settings)));
            ASSERT_LE(width, window.OutputLine->width()) << crystalHz << " " << position;
        }
    }
    // From 20000 kHz, what the plan's own output says, at every position.
    for (int position = lowestPosition; position <= highestPosition; ++position) {
        const FrequencyPlan plan = *planFrequency(frequencyAtPosition(position));
        const ChipOutput own = chipOutput(plan);
        const ChipOutput from20000 = chipOutput(plan, 20'000'000);
        ASSERT_EQ(own.clk2KHz, from20000.clk2KHz) << position;
        ASSERT_EQ(own.errorPpm, from20000.errorPpm) << position;
        ASSERT_EQ(own.vcoRangeCrossed, from20000.vcoRangeCrossed) << position;
    }
}

struct RestoreRow {
    const char* shows;
    const char* lastSent;  // the file's text before the start
    Frames sentAtStart;    // what the board gets before any change
    const char* frequency; // Text1 after the start
    const char* note;      // beside "set"
};

const RestoreRow restoreRows[] = {
    {"nothing kept yet", "", {}, "Text1", ""},
    {"kept for this board",
     "/dev/other 8000\n/dev/test 15020\n",
     {{65, 60, 88, 47}},
     "15020",
     "Restored 15020 kHz, last sent to this board"},
    {"kept at the slider's own start position",
     "/dev/test 8000\n",
     {{65, 56, 6, 3}},
     "8000",
     "Restored 8000 kHz, last sent to this board"},
    {"kept for another board only", "/dev/other 15020\n", {}, "Text1", ""},
    {"off the grid: read as nothing",
     "/dev/test 15030\n",
     {},
     "Text1",
     "Nothing restored: the last frequency cannot be read"},
    {"out of range",
     "/dev/test 120020\n",
     {},
     "Text1",
     "Nothing restored: the last frequency cannot be read"},
};

// Only when asked: the start sends the board the frequency last sent to it,
// and each frequency sent is kept as its last, the other lines as they stand.
TEST_F(Form1BoardTest, RestoreSendsTheLastFrequencyKeptForTheBoardAndKeepsEachOneSent)
{
    for (const RestoreRow& row : restoreRows) {
        SCOPED_TRACE(row.shows);
        write("last-sent", row.lastSent);
        RecordingLibrary library;
        const auto window = started(library, true);
        EXPECT_EQ(library.frames(), row.sentAtStart);
        EXPECT_EQ(window->Text1->text(), row.frequency);
        EXPECT_EQ(window->EntryNote->text(), row.note);
        window->HScroll1->setValue(4321);
        waitForPort(*window);
        const QString kept = read("last-sent");
        EXPECT_TRUE(kept.contains("/dev/test 86420\n")) << kept.toStdString();
        EXPECT_EQ(kept.count("/dev/test"), 1) << kept.toStdString();
        if (QString(row.lastSent).contains("/dev/other")) {
            EXPECT_TRUE(kept.startsWith(row.lastSent) || kept.contains("/dev/other"))
                << kept.toStdString();
        }
    }
}

// Without --restore the start is the window's own: nothing computed or
// sent, whatever is kept, and nothing is written.
TEST_F(Form1BoardTest, WithoutRestoreNothingIsSentAtStartNorKept)
{
    write("last-sent", "/dev/test 15020\n");
    RecordingLibrary library;
    const auto window = started(library);
    EXPECT_EQ(library.frames(), Frames{});
    EXPECT_EQ(window->Text1->text(), "Text1");
    EXPECT_EQ(window->HScroll1->value(), 400);
    EXPECT_EQ(window->EntryNote->text(), "");
    window->HScroll1->setValue(4321);
    waitForPort(*window);
    EXPECT_EQ(read("last-sent"), "/dev/test 15020\n");
    EXPECT_FALSE(QFile::exists(folder.filePath("vortak/crystals")));
}

} // namespace
} // namespace vortak
