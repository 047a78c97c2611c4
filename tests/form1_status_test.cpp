// What the window tells beyond the result boxes: the output the chip makes,
// the VCO range, the port in use and why a port failed; and the keyboard
// and screen-reader ways in.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "link/qt_serial_library.h"
#include "non_terminal_device.h"
#include "port_wait.h"
#include "pseudo_terminal.h"
#include "recording_library.h"
#include "ui/form1.h"
#include "ui/message_boxes.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

// The label holds rich text, so its raw text() would carry markup into the comparison. Parsing it
// as HTML and taking the plain text back gives the words a user reads.
QString plainText(const QLabel* label)
{
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// One RecordingLibrary is both the port library and the receiver of the messages, so no real port
// or box is involved. It is declared before the window so that it exists first and outlives it.
class Form1StatusTest : public ::testing::Test {
protected:
    RecordingLibrary library;
    Form1 window{library, library};
};

// A slider position is worth 20 kHz, and the ppm figure is the output's distance from that
// frequency. Position 101 asks for 2020 kHz and the chip makes 2038.462 kHz: 18.462 / 2020 is
// +9139 ppm. The VCO part appears just for the rows outside 55 to 400 MHz; 400.8 MHz at position
// 5005 is already reported.
TEST_F(Form1StatusTest, OutputLineGivesTheChipsFrequencyAndAVcoOutsideItsRange)
{
    struct Row {
        int position;
        const char* line;
    };
    const Row rows[] = {
        {100, "Output 2000.000 kHz, +0 ppm  VCO 40.0 MHz, below the chip's 55 MHz"},
        {101, "Output 2038.462 kHz, +9139 ppm  VCO 40.8 MHz, below the chip's 55 MHz"},
        {400, "Output 8000.000 kHz, +0 ppm"},
        {751, "Output 15020.408 kHz, +27 ppm"},
        {5005, "Output 100196.078 kHz, +960 ppm  VCO 400.8 MHz, above the chip's 400 MHz"},
        {6000, "Output 120000.000 kHz, +0 ppm  VCO 480.0 MHz, above the chip's 400 MHz"},
    };
    // The line starts out empty and is filled by the first change of the slider, so this check has
    // to stand before the loop.
    EXPECT_EQ(window.OutputLine->text(), "");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        window.HScroll1->setValue(row.position);
        // Non-breaking spaces become ordinary ones here, so that the expected lines can be typed
        // plainly.
        EXPECT_EQ(plainText(window.OutputLine).replace(QChar::Nbsp, ' '), row.line);
    }
}

// The keys are sent straight to each box, so the window need not be shown. Return is the main key
// and Enter the keypad's; the two boxes between them try both. 15020 kHz at 20 kHz a step is
// position 751.
TEST_F(Form1StatusTest, EnterInEitherBoxDoesWhatItsButtonDoes)
{
    window.Text4->setText("15020");
    QTest::keyClick(window.Text4, Qt::Key_Return);
    EXPECT_EQ(window.HScroll1->value(), 751);

    window.Text13->setText("ttyUSB0");
    QTest::keyClick(window.Text13, Qt::Key_Enter);
    waitForPort(window);
    // No port is set as openable, so the attempt is recorded with result 0, a failure. COMx is
    // selected all the same, and the description is the box's text put behind "COM".
    EXPECT_TRUE(window.Option5->isChecked());
    EXPECT_NE(
        std::find(library.calls.begin(), library.calls.end(), "OPENCOM COMttyUSB0:9600,N,8,2 -> 0"),
        library.calls.end());
}

TEST_F(Form1StatusTest, ResultBoxesAreReadOnlyAndEveryControlIsNamed)
{
    for (const QLineEdit* result : {window.Text1, window.Text2, window.Text3})
        EXPECT_TRUE(result->isReadOnly()) << result->objectName().toStdString();
    const std::pair<const QWidget*, QString> names[] = {
        {window.Text1, "Frequency, kHz"},
        {window.Text4, "Frequency to set, kHz"},
        {window.Text13, "COMx port name"},
    };
    for (const auto& [control, name] : names)
        EXPECT_EQ(control->accessibleName(), name);
    // Labels are left out because a screen reader speaks their own text. Children without an
    // object name are passed over too, so a new control needs one to be covered by this check.
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const bool labelReadsItsText = qobject_cast<const QLabel*>(control);
        if (!labelReadsItsText && !control->objectName().isEmpty()) {
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << control->objectName().toStdString();
        }
    }
    EXPECT_TRUE(window.Text2->accessibleName().startsWith("Settings"));
    EXPECT_TRUE(window.Text3->accessibleName().startsWith("Programming word"));

    // The slider's value is the frequency in kHz; a description saying it
    // again would be read after it.
    window.HScroll1->setValue(250);
    EXPECT_EQ(window.HScroll1->accessibleDescription(), "");
}

// Each string in reasons is one message. The first tells of COM2 alone; the second gathers both
// failures, one to a line with COM1 first. The faults are keyed by the full port description,
// settings included.
TEST(Form1Messages, StartUpErrorsGiveTheReasonOfEachPort)
{
    RecordingLibrary library;
    library.problems = {{"COM1:9600,N,8,2", {PortFault::Permission, FaultCase::NotInDialout}},
                        {"COM2:9600,N,8,2", {PortFault::NoSuchDevice}}};
    Form1 window(library, library);
    window.load();
    EXPECT_EQ(library.reasons,
              (std::vector<std::string>{
                  "COM2 (/dev/test): no such device",
                  "COM1 (/dev/test): permission denied; is the user in the dialout group?\n"
                  "COM2 (/dev/test): no such device",
              }));
    EXPECT_EQ(window.PortLine->text(), "No port open");
}

// The real serial layer on pseudo-terminals: the port line follows the port
// through opening, loss, a failed opening and a new opening, and each failed
// opening's box gives the reason the standard error gets.
// The real boxes: the message as the main text, the reason beneath it; once
// the program is ending, the open box closes and no other one opens.
TEST(MessageBoxes, ShowTheReasonBeneathTheTextUntilDismissed)
{
    MessageBoxes boxes;
    QObject test; // ends the timers with the test
    bool boxLeftOpen = false;
    // This is the guard against hanging: show() waits in the box's own event loop, so a box that
    // nobody closes would block the test. After two seconds it is closed and the flag makes the
    // test fail.
    QTimer::singleShot(2000, &test, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxLeftOpen = true;
            box->close();
        }
    });
    QString text;
    QString reason;
    // Queued before show() is called, this fires inside the first box's event loop, reads the box
    // while it is open and then dismisses it, which lets show() return.
    QTimer::singleShot(0, &test, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            reason = box->informativeText();
        }
        boxes.dismissAll();
    });
    const auto missing = [](const char* port, const char* device) {
        return std::vector<PortStatus>{
            {PortStatus::State::None, port, device, {PortFault::NoSuchDevice}}};
    };
    boxes.show(PortOption::COM2, missing("COM2", "/dev/ttyS1"));
    // This call comes after dismissAll(), so it must return without a box. If one opened, the
    // two-second timer would find it and set boxLeftOpen.
    boxes.show(PortOption::COM1, missing("COM1", "/dev/ttyS0"));
    EXPECT_EQ(text, "COM2 Error");
    EXPECT_EQ(reason, "COM2 (/dev/ttyS1): no such device");
    EXPECT_FALSE(boxLeftOpen);
}

// VORTAK_COM1 makes COM1 lead to the pseudo-terminal. SetUp runs after the members are built,
// window included, so COM1 must be opened from the test body, by load(). Messages go to a
// RecordingLibrary, so a failed opening does not stop the test at a modal box.
class Form1PortTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VORTAK_COM1", terminal.path.c_str(), 1); }
    void TearDown() override { ::unsetenv("VORTAK_COM1"); }

    // Repeated calls find Option5 already checked; click() still counts as a click then, so the
    // port is opened anew. The wait lets the opening finish before the caller looks at its
    // outcome.
    void clickComx(const std::string& name)
    {
        window.Text13->setText(QString::fromStdString(name));
        window.Option5->click();
        waitForPort(window);
    }

    PseudoTerminal terminal;
    std::ostringstream diagnostics;
    QtSerialLibrary library{diagnostics, problemLine};
    RecordingLibrary messages;
    Form1 window{library, messages};
};

TEST_F(Form1PortTest, PortLineFollowsOpenLostFailedAndReopened)
{
    window.load();
    EXPECT_EQ(window.PortLine->text().toStdString(), "Port COM1 " + terminal.path);

    terminal.hangUp();
    const std::string lost =
        "Port COM1 " + terminal.path + " lost: nothing is sent until a port option opens a port";
    // The window looks at the port twice a second; a busy machine may take longer.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.PortLine->text().toStdString() == lost; }, 10000))
        << window.PortLine->text().toStdString();

    clickComx("/nonexistent/vortak-board");
    // The failed opening replaces the lost state, and its reason moves to the tooltip.
    EXPECT_EQ(window.PortLine->text(), "No port open");
    EXPECT_TRUE(window.PortLine->toolTip().contains("no such device"));

    // The first terminal has been hung up, so a second one plays the board plugged in again.
    // Opened by its path, it is shown once, without a COM name before it.
    PseudoTerminal replugged;
    clickComx(replugged.path);
    EXPECT_EQ(window.PortLine->text().toStdString(), "Port " + replugged.path);
}

TEST_F(Form1PortTest, EachFailedOpeningsBoxGivesItsReason)
{
    PseudoTerminal held;
    // The holder keeps its terminal open until the test ends, which is what makes the window's own
    // library find that port in use.
    QtSerialLibrary holder(diagnostics, problemLine);
    ASSERT_NE(holder.OPENCOM(held.description()), 0);
    const NonTerminalDevice nonTerminal;
    struct Row {
        std::string name;
        std::string reason;
    };
    const Row rows[] = {
        {"/nonexistent/vortak-board", "/nonexistent/vortak-board: no such device"},
        {nonTerminal.path, nonTerminal.path + ": not a serial port"},
        {held.path, held.path + ": in use by another program"},
        {"ttyS0\nx", "the port name holds a control character"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both records are emptied for each row, so that exactly one message is counted and the
        // diagnostics hold this opening alone. They must equal the message with "vortak: " before
        // it and a newline after it.
        messages.reasons.clear();
        diagnostics.str("");
        clickComx(row.name);
        ASSERT_EQ(messages.reasons.size(), 1u);
        EXPECT_NE(messages.reasons[0].find(row.reason), std::string::npos) << messages.reasons[0];
        EXPECT_EQ("vortak: " + messages.reasons[0] + "\n", diagnostics.str());
    }
}

TEST_F(Form1PortTest, LongDevicePathIsShortenedInTheMiddleAndWholeInTheTooltip)
{
    // The process number keeps the link's name apart from that of another run at the same time.
    const std::string longName = "/tmp/vortak-usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-" +
                                 std::string(60, 'x') + std::to_string(getpid());
    std::filesystem::create_symlink(terminal.path, longName);
    clickComx(longName);
    // The port has been opened by now, so the link is no longer needed; removing it before the
    // checks leaves nothing behind if one fails.
    std::filesystem::remove(longName);
    const QString shown = window.PortLine->text();
    EXPECT_LE(window.PortLine->fontMetrics().horizontalAdvance(shown), window.PortLine->width());
    EXPECT_TRUE(shown.startsWith("Port /tmp/vortak-usb-")) << shown.toStdString();
    // The device the link leads to stands whole at the end; the shortening falls on the long name
    // before it.
    EXPECT_TRUE(shown.endsWith(QString::fromStdString(terminal.path))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString(); // …
    EXPECT_TRUE(window.PortLine->toolTip().contains(QString::fromStdString(longName)));
}

} // namespace
} // namespace vortak
