// The window's port controls as a user meets them: the port line in each
// state of the port and with long names, the COMx box opening nothing until
// asked, and the port names it offers once entered.
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

#include "link/port_list.h"
#include "port_wait.h"
#include "recording_library.h"
#include "ui/form1.h"
#include "ui/status_lines.h"

namespace vortak {
namespace {

using State = PortStatus::State;

TEST(PortLine, SaysEachStateOfThePort)
{
    struct Row {
        const char* shows;
        PortStatus status;
        std::string name; // the part shortened when the line is too long
        std::string line;
        bool adapterHeld = false; // a CH34x adapter plugged in without its port
    };
    const Row rows[] = {
        {"none open, also after a failed opening",
         {State::None, "COM1", "/dev/ttyS0", {PortFault::NoSuchDevice}},
         "",
         "No port open"},
        {"open, with the device it leads to",
         {State::Open, "COM1", "/dev/ttyUSB0", {}},
         "COM1 /dev/ttyUSB0",
         "Port COM1 /dev/ttyUSB0"},
        {"open, named by the device's own path",
         {State::Open, "/dev/ttyUSB0", "/dev/ttyUSB0", {}},
         "/dev/ttyUSB0",
         "Port /dev/ttyUSB0"},
        {"open, device not known", {State::Open, "COM3", "", {}}, "COM3", "Port COM3"},
        {"stalled",
         {State::Stalled,
          "COM10",
          "/dev/ttyUSB0",
          {.fault = PortFault::Stalled, .milliseconds = 300}},
         "COM10 /dev/ttyUSB0",
         "Port COM10 /dev/ttyUSB0 stalled: the last frame was cut short"},
        {"open after an earlier run's frame in doubt",
         {State::Open,
          "COM1",
          "/dev/ttyS0",
          {},
          0,
          false,
          FrameDebt{{'B', 56, 6, 3}, 0, false, true, true}},
         "COM1 /dev/ttyS0",
         "Port COM1 /dev/ttyS0: an earlier run's frame was in doubt; the board was settled first"},
        {"lost",
         {State::Lost, "COM1", "/dev/ttyS0", {PortFault::Lost}},
         "COM1 /dev/ttyS0",
         "Port COM1 /dev/ttyS0 lost: nothing is sent until a port option opens a port"},
        {"none open, a CH34x adapter held",
         {State::None, "COM1", "/dev/ttyUSB0", {PortFault::NoSuchDevice}},
         "",
         "No port open: a CH34x adapter is held without its port",
         true},
        {"lost, a CH34x adapter held",
         {State::Lost, "COM1", "/dev/ttyUSB0", {PortFault::Lost}},
         "COM1 /dev/ttyUSB0",
         "Port COM1 /dev/ttyUSB0 lost: a CH34x adapter is held without its port",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const PortLineText line = portLine(row.status, false, false, row.adapterHeld);
        EXPECT_EQ(line.name, row.name);
        EXPECT_EQ(line.before + line.name + line.after, row.line);
    }
}

class Form1PortControlsTest : public ::testing::Test {
protected:
    bool anyPortOpened() const
    {
        return std::any_of(library.calls.begin(), library.calls.end(),
                           [](const std::string& call) { return call.starts_with("OPENCOM"); });
    }

    RecordingLibrary library;
    Form1 window{library, library};
};

// The name is shortened in the middle; what the state says stays whole.
TEST_F(Form1PortControlsTest, LongNameOfALostPortLeavesItsStateWhole)
{
    const std::string longName =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-" + std::string(40, 'x');
    library.status = {State::Lost, longName, "/dev/ttyUSB0", {PortFault::Lost}};
    window.HScroll1->setValue(401); // any event that shows the port's state
    waitForPort(window);
    const QString shown = window.PortLine->text();
    EXPECT_LE(window.PortLine->fontMetrics().horizontalAdvance(shown), window.PortLine->width())
        << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Port /dev/serial/")) << shown.toStdString();
    EXPECT_TRUE(
        shown.endsWith("/dev/ttyUSB0 lost: nothing is sent until a port option opens a port"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString(); // …
    EXPECT_TRUE(window.PortLine->toolTip().contains(QString::fromStdString(longName)));
}

// A board unplugged while nothing is sent is noticed within a second; the
// window looks at the port about twice a second, not on every turn of its
// event loop, so that it costs no processor time while idle.
TEST_F(Form1PortControlsTest, LooksAtThePortAboutTwiceASecond)
{
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    const int checksAtStart = library.portChecks;
    QTest::qWait(1200);
    waitForPort(window);
    const int checks = library.portChecks - checksAtStart;
    EXPECT_GE(checks, 1);
    EXPECT_LE(checks, 4);
}

// Only Enter in the box or a click on COMx opens its port: not leaving the
// box half typed, by Tab or by a click elsewhere. (The name is one that no
// present port's name holds, so that no completion pops up.)
TEST_F(Form1PortControlsTest, LeavingTheComxBoxOpensNothing)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Text13->setFocus();
    window.Text13->selectAll();
    QTest::keyClicks(window.Text13, "vortak-bo");
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_FALSE(window.Text13->hasFocus());

    window.Text13->setFocus();
    QTest::keyClicks(window.Text13, "ard");
    QTest::mouseClick(window.Text4, Qt::LeftButton);
    EXPECT_TRUE(window.Text4->hasFocus());

    EXPECT_FALSE(anyPortOpened()) << library.calls.front();
    EXPECT_FALSE(window.Option5->isChecked());
    EXPECT_EQ(window.Text13->text(), "vortak-board");
}

// Blanks typed around the name are no part of it.
TEST_F(Form1PortControlsTest, ComxBoxTrimsBlanksAroundTheName)
{
    for (const char* typed : {" 10", "10 ", "\t10  "}) {
        SCOPED_TRACE(typed);
        library.calls.clear();
        window.Text13->setText(typed);
        window.Option5->click();
        waitForPort(window);
        EXPECT_NE(
            std::find(library.calls.begin(), library.calls.end(), "OPENCOM COM10:9600,N,8,2 -> 0"),
            library.calls.end())
            << library.calls.front();
        EXPECT_EQ(window.Text13->text(), "10");
    }
}

struct TabEntryRow {
    const char* name;
    const char* selected;      // the option selected before
    const char* focusedBefore; // the option the arrows left the focus on, if any
    Qt::Key key;               // Tab from the COMx box, or Backtab from the slider
    const char* entered;       // the option Tab enters the group on
};

void PrintTo(const TabEntryRow& row, std::ostream* out) { *out << row.name; }

class TabEntryTest : public Form1PortControlsTest,
                     public ::testing::WithParamInterface<TabEntryRow> {};

// The port options are one Tab stop, entered on the selected option; Tab
// from there leaves the group, whichever option the arrows last reached.
TEST_P(TabEntryTest, TabEntersTheOptionsOnTheSelectedOne)
{
    const TabEntryRow& row = GetParam();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* selected = window.findChild<QRadioButton*>(row.selected);
    selected->setChecked(true);
    if (*row.focusedBefore) {
        selected->setFocus(Qt::TabFocusReason);
        while (QApplication::focusWidget()->objectName() != row.focusedBefore)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window.HScroll1); // out of the group at once
    }
    QWidget* from = row.key == Qt::Key_Tab ? static_cast<QWidget*>(window.Text13)
                                           : static_cast<QWidget*>(window.HScroll1);
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, row.key == Qt::Key_Tab ? Qt::Key_Tab : Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), row.entered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.HScroll1);
    QTest::keyClick(window.HScroll1, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), row.entered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window.Text13);
    EXPECT_FALSE(anyPortOpened());
}

INSTANTIATE_TEST_SUITE_P(
    PortOptions, TabEntryTest,
    ::testing::Values(
        TabEntryRow{"Com1AtStart", "Option1", "", Qt::Key_Tab, "Option1"},
        TabEntryRow{"BacktabOnCom1", "Option1", "", Qt::Key_Backtab, "Option1"},
        TabEntryRow{"Com3", "Option3", "", Qt::Key_Tab, "Option3"},
        TabEntryRow{"ComxSelected", "Option5", "", Qt::Key_Tab, "Option5"},
        TabEntryRow{"AfterTheArrowsLeftCom4", "Option2", "Option4", Qt::Key_Tab, "Option2"},
        TabEntryRow{"BacktabAfterTheArrows", "Option1", "Option3", Qt::Key_Backtab, "Option1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OptionKeysRow {
    const char* name;
    const char* from;          // the option that has the focus first
    std::vector<Qt::Key> keys; // pressed on whichever option has the focus
    const char* focused;       // the option that has it after
    const char* opened;        // the port description opened, or nothing
    const char* checked;       // the selected option after
};

class OptionKeysTest : public Form1PortControlsTest,
                       public ::testing::WithParamInterface<OptionKeysRow> {};

void PrintTo(const OptionKeysRow& row, std::ostream* out) { *out << row.name; }

// The arrows walk the options as they stand, COM1 to COMx, opening nothing on
// the way; Space opens the focused one.
TEST_P(OptionKeysTest, ArrowsMoveTheFocusAndSpaceOpens)
{
    const OptionKeysRow& row = GetParam();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.findChild<QRadioButton*>(row.from)->setFocus();
    for (const Qt::Key key : row.keys)
        QTest::keyClick(QApplication::focusWidget(), key);
    waitForPort(window);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), row.focused);
    std::vector<std::string> openings;
    for (const std::string& call : library.calls)
        if (call.starts_with("OPENCOM"))
            openings.push_back(call.substr(8, call.find(" ->") - 8));
    EXPECT_EQ(openings,
              *row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{});
    EXPECT_TRUE(window.findChild<QRadioButton*>(row.checked)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    PortOptions, OptionKeysTest,
    ::testing::Values(
        OptionKeysRow{
            "RightMovesOnWithoutOpening", "Option1", {Qt::Key_Right}, "Option2", "", "Option1"},
        OptionKeysRow{"FourRightsReachComx",
                      "Option1",
                      {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
                      "Option5",
                      "",
                      "Option1"},
        OptionKeysRow{
            "LeftAndUpGoBack", "Option5", {Qt::Key_Left, Qt::Key_Up}, "Option3", "", "Option1"},
        OptionKeysRow{"DownGoesOn", "Option3", {Qt::Key_Down}, "Option4", "", "Option1"},
        OptionKeysRow{"EndsHoldTheFocus", "Option5", {Qt::Key_Right}, "Option5", "", "Option1"},
        OptionKeysRow{"SpaceOpensTheFocusedOne",
                      "Option1",
                      {Qt::Key_Right, Qt::Key_Space},
                      "Option2",
                      "COM2:9600,N,8,2",
                      "Option2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FirstPortRow {
    const char* name;
    const char* firstPort; // as --port gives it
    const char* opens;     // the one description that opens
    const char* checked;   // the option selected after start-up
    const char* comxText;  // the COMx box after start-up
    const char* reopened;  // what a click on the selected option opens
};

class FirstPortTest : public Form1PortControlsTest,
                      public ::testing::WithParamInterface<FirstPortRow> {};

void PrintTo(const FirstPortRow& row, std::ostream* out) { *out << row.name; }

// The selected option is the port opened at start, so that a click on it
// opens that port again.
void expectSelectedOptionIsThePortOpened(const FirstPortRow& row, RecordingLibrary& library,
                                         Form1& window)
{
    window.load(row.firstPort);
    EXPECT_TRUE(window.findChild<QRadioButton*>(row.checked)->isChecked());
    EXPECT_EQ(window.Text13->text(), row.comxText);
    library.calls.clear();
    window.findChild<QRadioButton*>(row.checked)->click();
    waitForPort(window);
    ASSERT_FALSE(library.calls.empty());
    EXPECT_EQ(library.calls[1].substr(0, library.calls[1].find(" ->")),
              "OPENCOM " + std::string(row.reopened));
}

TEST_P(FirstPortTest, SelectedOptionIsThePortOpened)
{
    library.openable = {GetParam().opens};
    expectSelectedOptionIsThePortOpened(GetParam(), library, window);
}

// The same with the opening begun while the controls are built, as the
// program starts: a fall-back to COM2 still ends with COM2 selected.
TEST_P(FirstPortTest, SelectedOptionIsThePortOpenedAlsoWhenTheOpeningBeganFirst)
{
    RecordingLibrary early;
    early.openable = {GetParam().opens};
    Form1 begun(early, early, GetParam().firstPort);
    expectSelectedOptionIsThePortOpened(GetParam(), early, begun);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, FirstPortTest,
    ::testing::Values(
        FirstPortRow{"Com1", "1", "COM1:9600,N,8,2", "Option1", "10", "COM1:9600,N,8,1"},
        FirstPortRow{"Com3ByItsNumber", "3", "COM3:9600,N,8,2", "Option3", "10", "COM3:9600,N,8,2"},
        FirstPortRow{"Com10InTheComxBox", "10", "COM10:9600,N,8,2", "Option5", "10",
                     "COM10:9600,N,8,2"},
        FirstPortRow{"DeviceInTheComxBox", "ttyUSB0", "COMttyUSB0:9600,N,8,2", "Option5", "ttyUSB0",
                     "COMttyUSB0:9600,N,8,2"},
        FirstPortRow{"FallenBackToCom2", "ttyUSB0", "COM2:9600,N,8,2", "Option2", "ttyUSB0",
                     "COM2:9600,N,8,2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Return on a focused button presses it, as Space does.
TEST_F(Form1PortControlsTest, ReturnPressesTheFocusedButton)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Command1->setFocus();
    QTest::keyClick(window.Command1, Qt::Key_Return);
    EXPECT_EQ(window.HScroll1->value(), 250); // "set" read the 5000 in its box
    window.Command2->setFocus();
    QTest::keyClick(window.Command2, Qt::Key_Enter);
    waitForPort(window);
    EXPECT_EQ(library.frames(), (std::vector<std::vector<int>>{{65, 56, 6, 6}, {66, 56, 6, 6}}));
}

QStringList completionsFor(QCompleter* completer, const QString& typed)
{
    completer->setCompletionPrefix(typed);
    QStringList offered;
    for (int row = 0; completer->setCurrentRow(row); ++row)
        offered << completer->currentCompletion();
    return offered;
}

// Once entered, the box offers the ports present on this machine, matching
// what is typed anywhere in a name: "USB0" finds /dev/ttyUSB0.
TEST_F(Form1PortControlsTest, ComxBoxOffersThePresentPortsByAnyPartOfTheirNames)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Text13->setFocus();
    QCompleter* completer = window.Text13->completer();
    ASSERT_NE(completer, nullptr);
    QStringList expected;
    for (const PresentPort& present : presentPorts()) {
        expected << QString::fromStdString(present.device);
        if (!present.stableName.empty())
            expected << QString::fromStdString(present.stableName);
    }
    EXPECT_EQ(completionsFor(completer, ""), expected);
    for (const QString& name : expected)
        EXPECT_TRUE(completionsFor(completer, name.right(3)).contains(name)) << name.toStdString();
    EXPECT_EQ(completer->filterMode(), Qt::MatchContains);
}

} // namespace
} // namespace vortak
