// The window answers while its port thread waits on the wire: a stalled line
// (with the Linux and the Windows answer to "can I write now"), a board
// unplugged, an opening that takes 2 s, a byte whose cancel never completes.
// A timer of the test keeps firing and a click is answered meanwhile.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "held_library.h"
#include "link/qt_serial_library.h"
#include "port_wait.h"
#include "recording_library.h"
#include "simulated_board.h"
#include "ui/form1.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

using namespace std::chrono_literals;

constexpr auto forGood = std::chrono::seconds(30); // longer than the test waits for anything

enum class LineEvent { None, StallAtTheHeldByte, UnplugFirst };

struct Row {
    const char* name;
    HeldLibrary::Call call;
    int nth;
    std::chrono::milliseconds atMost; // forGood: until the test releases it
    bool answerAsWindowsDoes;
    LineEvent event;
    std::function<void(Form1&, const SimulatedBoard&)> ask;
    const char* portLineHolds; // once the port thread is done
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

void moveTheSlider(Form1& window, const SimulatedBoard&) { window.HScroll1->setValue(500); }
void openComxOnTheBoard(Form1& window, const SimulatedBoard& board)
{
    window.Text13->setText(QString::fromStdString(board.device));
    window.Option5->click();
}

// The Linux build tries no byte on a line that takes none, so its stall
// begins within a frame; the Windows build tries every byte.
const Row rows[] = {
    {"stalled_line", HeldLibrary::Byte, 3, forGood, false, LineEvent::StallAtTheHeldByte,
     moveTheSlider, " stalled"},
    {"stalled_line_answered_as_windows_does", HeldLibrary::Byte, 1, forGood, true,
     LineEvent::StallAtTheHeldByte, moveTheSlider, " stalled"},
    {"board_unplugged", HeldLibrary::Byte, 1, forGood, false, LineEvent::UnplugFirst, moveTheSlider,
     " lost"},
    {"opening_that_takes_2_s", HeldLibrary::Opening, 1, 2s, false, LineEvent::None,
     openComxOnTheBoard, "Port /dev/"},
    {"cancel_that_never_completes", HeldLibrary::Byte, 1, forGood, false, LineEvent::None,
     moveTheSlider, "Port COM1 /dev/"},
};

class Form1WaitTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { ::setenv("VORTAK_COM1", board.device.c_str(), 1); }
    void TearDown() override
    {
        ::unsetenv("VORTAK_COM1");
        held.release(); // the port thread ends with the window
        if (GetParam().event == LineEvent::StallAtTheHeldByte)
            board.stallOutput(false);
    }

    SimulatedBoard board{true};
    std::ostringstream diagnostics;
    QtSerialLibrary library{diagnostics, problemLine};
    HeldLibrary held{library, GetParam().call, GetParam().nth, GetParam().atMost};
    RecordingLibrary messages;
    Form1 window{held, messages};
};

TEST_P(Form1WaitTest, WindowAnswersWhileThePortThreadWaits)
{
    const Row& row = GetParam();
    held.answerAsWindowsDoes = row.answerAsWindowsDoes;
    if (row.event == LineEvent::StallAtTheHeldByte)
        held.atTheHeldCall = [this] { board.stallOutput(true); };
    window.load();
    if (row.event == LineEvent::UnplugFirst)
        board.unplug();
    waitForPort(window); // an earlier run's debt, paid at the opening, is no part of the row
    held.arm();
    int ticksWhileHeld = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] { ticksWhileHeld += held.inside(); });
    tick.start();

    row.ask(window, board);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.inside(); }, 20000));
    window.Text4->setText("15020");
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    EXPECT_EQ(window.Text1->text(), "15020") << "the click was answered";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticksWhileHeld >= 3; }, 20000))
        << "the test's timer kept firing";
    EXPECT_TRUE(held.inside()) << "while the port thread still waited";

    if (row.atMost == forGood)
        held.release();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window.portBusy() && window.PortLine->text().contains(row.portLineHolds); },
        20000))
        << window.PortLine->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PortWaits, Form1WaitTest, ::testing::ValuesIn(rows),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vortak
