// The window on a stalled line, against the board simulator in both its
// readings: clicks cost no attempt while the line takes nothing, new words
// replace the one waiting, the port line says the board is behind, and once
// the line moves again the board ends on the shown frequency.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>

#include "line_events.h"
#include "link/device_commands.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "plan/frequency_entry.h"
#include "port_wait.h"
#include "recording_library.h"
#include "simulated_board.h"
#include "ui/form1.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

std::string applyOf(int position)
{
    const ProgrammingWord word = makeWord(*planFrequency(frequencyAtPosition(position)));
    return "apply 65 " + std::to_string(word.Byte1) + " " + std::to_string(word.Byte2) + " " +
           std::to_string(word.Byte3);
}

class Form1StallTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ::setenv("VORTAK_COM1", board.device.c_str(), 1); }
    void TearDown() override { ::unsetenv("VORTAK_COM1"); }

    SimulatedBoard board{GetParam()};
    std::ostringstream diagnostics;
    QtSerialLibrary library{diagnostics, problemLine};
    // The third frame's line stalls after its first two bytes.
    LineEvents line{library, board, LineEvents::StallLine, 4 + 4 + 3};
    RecordingLibrary messages;
    Form1 window{line, messages};
};

TEST_P(Form1StallTest, ClicksOnAStalledLineReplaceTheWordAndTheBoardEndsOnTheShownOne)
{
    window.load();
    for (const int position : {500, 751}) { // each on a free line, so that each goes out
        window.HScroll1->setValue(position);
        waitForPort(window);
    }
    waitForPort(window);
    const int bytesBeforeClicks = line.bytesSent();
    // The first click's frame is cut after two bytes; the rest find the line stalled.
    for (int click = 0; click < 20; ++click) {
        QTest::mouseClick(window.HScroll1, Qt::LeftButton, {},
                          {window.HScroll1->width() - 5, window.HScroll1->height() / 2});
        if (click == 0)
            waitForPort(window); // its frame is 752's, not a later click's
    }
    EXPECT_EQ(window.HScroll1->value(), 771);
    waitForPort(window);
    EXPECT_EQ(line.bytesSent(), bytesBeforeClicks + 3)
        << "a line that takes nothing costs no attempt";
    EXPECT_TRUE(window.PortLine->text().endsWith(
        " stalled: the board has not yet received the shown frequency"))
        << window.PortLine->text().toStdString();

    QTest::qWait(700); // past the time-out board's 500 ms: it drops what it has of the cut frame
    line.endStall();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window.PortLine->text() == "Port COM1 " + QString::fromStdString(board.device);
        },
        10000))
        << window.PortLine->text().toStdString();

    // The frame cut at 752 kHz steps is finished: the plain board takes it
    // whole, the time-out board dropped its beginning long ago, unless a busy
    // machine had it read the two bytes late enough that the rest came within
    // its 500 ms (its gaps say so). Of the words clicked meanwhile, only the
    // last goes out.
    std::vector<std::string> frames;
    bool cutFrameCameInTime = false;
    for (const std::string& line : board.finish())
        if (line.starts_with("apply") || line.starts_with("store")) {
            frames.push_back(line.substr(0, line.find(':')));
            cutFrameCameInTime |=
                frames.back() == applyOf(752) && SimulatedBoard::longestGapMs(line) <= 500;
        }
    std::vector<std::string> expected = {applyOf(500), applyOf(751)};
    if (GetParam() || cutFrameCameInTime)
        expected.push_back(applyOf(752));
    expected.push_back(applyOf(771));
    EXPECT_EQ(frames, expected);
}

// "EEPROM" on a line that stalls in the store frame says nothing of it
// while the board is behind, and "sent" once the line has taken it.
TEST_P(Form1StallTest, StoreCutShortIsSaidSentOnlyOnceItWentOut)
{
    window.load();
    for (const int position : {500, 751}) { // each on a free line, so that each goes out
        window.HScroll1->setValue(position);
        waitForPort(window);
    }
    window.Command2->click(); // the third frame: cut after two bytes
    waitForPort(window);
    EXPECT_EQ(window.SentNote->text(), "");
    line.endStall();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.SentNote->text() == "sent the store frame for 15020 kHz"; }, 3000))
        << window.SentNote->text().toStdString();
    EXPECT_FALSE(window.PortLine->text().contains("not yet received"))
        << window.PortLine->text().toStdString();
}

// An earlier program cut a frame after two bytes and ended: the window pays
// the rest as it opens the device, says so, and lets the line settle.
TEST_P(Form1StallTest, WindowPaysWhatAnEarlierProgramOwedAsItOpens)
{
    {
        QtSerialLibrary earlier(diagnostics, problemLine);
        LineEvents stalled(earlier, board, LineEvents::StallLine, 3);
        ASSERT_TRUE(openNamedPort(earlier, board.device));
        ASSERT_FALSE(sendApply(stalled, makeWord(*planFrequency(15020))));
    } // the record stays: the board is owed two bytes
    diagnostics.str("");
    window.load();
    EXPECT_NE(diagnostics.str().find("an earlier run cut a frame short"), std::string::npos)
        << diagnostics.str();
    EXPECT_TRUE(
        window.PortLine->text().endsWith(": finished a frame cut short; 600 ms of silence follow"))
        << window.PortLine->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window.PortLine->text() == "Port COM1 " + QString::fromStdString(board.device);
        },
        10000))
        << window.PortLine->text().toStdString();
    std::vector<std::string> frames;
    for (const std::string& line : board.finish())
        if (line.starts_with("apply") || line.starts_with("store"))
            frames.push_back(line.substr(0, line.find(':')));
    // The time-out board has the cut frame whole only when the rest came
    // within its 500 ms, which a busy machine may not manage.
    if (GetParam() || !frames.empty()) {
        EXPECT_EQ(frames, std::vector<std::string>{applyOf(751)});
    }
}

INSTANTIATE_TEST_SUITE_P(BothReadings, Form1StallTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "strict_board" : "time_out_board";
});

} // namespace
} // namespace vortak
