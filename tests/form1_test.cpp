#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

#include "plan/chip_output.h"
#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"
#include "port_wait.h"
#include "recording_library.h"
#include "ui/form1.h"
#include "ui/result_lines.h"
#include "ui/status_lines.h"

namespace vortak {
namespace {

using Calls = std::vector<std::string>;
using Frames = std::vector<std::vector<int>>;

class Form1Test : public ::testing::Test {
protected:
    // Takes the same path as a user's entry and returns once the port thread is done, so callers
    // can read the recorded frames straight away.
    void typeAndSet(const QString& text)
    {
        window.Text4->setText(text);
        window.Command1->click();
        waitForPort(window);
    }

    // Declared before the window because members are destroyed in reverse order: the window and
    // its port thread must end while the library still exists.
    RecordingLibrary library;
    Form1 window{library, library};
};

TEST_F(Form1Test, StartsWithPlaceholdersAndSendsNothing)
{
    EXPECT_EQ(window.Text1->text(), "Text1");
    EXPECT_EQ(window.Text2->text(), "Text2");
    EXPECT_EQ(window.Text3->text(), "Text3");
    // The start value matters to other tests here: setting the slider to 400 on a fresh window is
    // no change, emits no signal and sends nothing.
    EXPECT_EQ(window.HScroll1->value(), 400);
    EXPECT_TRUE(window.Option1->isChecked());
    EXPECT_TRUE(library.calls.empty());
}

TEST_F(Form1Test, SliderFocusedWhenShown)
{
    // hasFocus() is true only in the active window, so the test has to wait for activation, not
    // just for the window to appear.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.HScroll1->hasFocus());
}

// The focus shows on the slider, which has it at start: its edge takes the
// palette's highlight, and gives it back when the focus moves on.
TEST_F(Form1Test, SliderDrawsItsFocus)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Must be grabbed before the focus moves to Text4; the second grab of the same slider is the
    // comparison.
    const QImage focused = window.HScroll1->grab().toImage();
    window.Text4->setFocus();
    const QImage unfocused = window.HScroll1->grab().toImage();
    const QColor highlight = window.palette().color(QPalette::Highlight);
    // The middle of the topmost pixel row, which belongs to the slider's edge and not to its thumb
    // or groove.
    const QPoint edge(window.HScroll1->width() / 2, 0);
    EXPECT_EQ(focused.pixelColor(edge), highlight);
    EXPECT_NE(unfocused.pixelColor(edge), highlight);
}

struct LinesRow {
    int position;
    const char* frequency;
    const char* settings;
    const char* bytes;
    std::vector<int> frame;
};

TEST_F(Form1Test, SliderShowsFrequencySettingsAndBytesAndSendsTheWord)
{
    // The figures hang together. In the first row 400 * 20 = 8000 kHz, and the last two settings,
    // 3 and 12, are packed into the last two bytes: 12 * 128 + 3 = 1539 = 6 * 256 + 3. In the
    // third, 113 * 128 + 12 = 14476 = 56 * 256 + 140, so the upper setting spills over both bytes.
    const LinesRow rows[] = {
        {400, "8000", " 8000  160000   3   12", " 56  6  3", {65, 56, 6, 3}},
        {6000, "120000", " 120000  480000   2   40", " 57  20  2", {65, 57, 20, 2}},
        {4321, "86420", " 86420  345714   12   113", " 57  56  140", {65, 57, 56, 140}},
        {100, "2000", " 2000  40000   16   10", " 56  5  16", {65, 56, 5, 16}},
    };
    window.HScroll1->setValue(401); // so that 400 is a change too
    for (const LinesRow& row : rows) {
        SCOPED_TRACE(row.position);
        window.HScroll1->setValue(row.position);
        // Waiting inside the loop keeps the line free for the next row; on a busy line a later
        // word could replace this one before it is sent.
        waitForPort(window);
        EXPECT_EQ(window.Text1->text(), row.frequency);
        EXPECT_EQ(window.Text2->text(), row.settings);
        EXPECT_EQ(window.Text3->text(), row.bytes);
        EXPECT_EQ(library.frames().back(), row.frame);
    }
}

TEST_F(Form1Test, ApplyFramePausesAfterEachByte)
{
    // Moves away from the start value 400 so that the return to it below is a change; the frame
    // for 500 is then cleared from the record.
    window.HScroll1->setValue(500);
    waitForPort(window);
    library.calls.clear();
    window.HScroll1->setValue(400);
    waitForPort(window);
    EXPECT_EQ(library.calls, (Calls{"SENDBYTE 65", "DELAY 2", "SENDBYTE 56", "DELAY 2",
                                    "SENDBYTE 6", "DELAY 2", "SENDBYTE 3", "DELAY 2"}));
}

TEST_F(Form1Test, WordGoesOutAfterTheSettingsLineAndBeforeTheBytesLine)
{
    std::vector<QString> shownWhileSending;
    // The hook runs before a byte is recorded, so it captures the two lines as they stand at four
    // moments of one frame.
    library.beforeEachByte = [&] {
        shownWhileSending.push_back(window.Text2->text() + "|" + window.Text3->text());
    };
    window.HScroll1->setValue(6000);
    waitForPort(window);
    ASSERT_EQ(shownWhileSending.size(), 4u);
    EXPECT_EQ(shownWhileSending.front(), " 120000  480000   2   40|Text3");
    // Text3 still holds its placeholder before the last byte, so the bytes line cannot have been
    // written while the frame was going out.
    EXPECT_EQ(shownWhileSending.back(), " 120000  480000   2   40|Text3");
}

TEST_F(Form1Test, EveryChangeOnAFreeLineSendsAFrameAlsoForTheSameWord)
{
    // These are 15980, 16000 and 16020 kHz, which all come out as the word 60 6 3. Three equal
    // frames show that an unchanged word is not filtered out.
    for (int position : {799, 800, 801}) {
        window.HScroll1->setValue(position);
        waitForPort(window);
    }
    EXPECT_EQ(library.frames(), (Frames{{65, 60, 6, 3}, {65, 60, 6, 3}, {65, 60, 6, 3}}));
}

// Holds the port thread inside the first byte of the next frame until let go,
// so that the window's changes meanwhile find the line busy.
class FrameOnTheWire {
public:
    // The hook captures this object, so it has to be taken out of the library before the object
    // dies, and not while the port thread is still sending.
    explicit FrameOnTheWire(RecordingLibrary& library)
    {
        library.beforeEachByte = [this] {
            std::unique_lock lock(mutex);
            onTheWire = true;
            changed.notify_all();
            // The wait gives up the mutex while it sleeps, which lets awaitFirstByte and release
            // take it. letGo is not reset, so after a release the remaining bytes and later frames
            // pass without stopping.
            changed.wait(lock, [this] { return letGo; });
        };
    }
    // Returns at once if the port thread has already arrived, since onTheWire stays set; a
    // notification sent before this call is therefore not lost.
    void awaitFirstByte()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return onTheWire; });
    }
    void release()
    {
        // Setting the flag under the mutex keeps it from slipping in between the port thread's
        // check of letGo and its going to sleep, which would lose the wake-up.
        const std::lock_guard lock(mutex);
        letGo = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool onTheWire = false;
    bool letGo = false;
};

// While a frame is on the wire, the words of further changes replace each
// other; once the line is free, the board gets the latest, and the bytes line
// shows it. A store clicked meanwhile goes out after the word it was
// clicked for and before any word of a later change.
TEST_F(Form1Test, ChangesWhileAFrameIsOnTheWireLeaveOnlyTheLatestWordWaiting)
{
    // Builds the expected apply frame with the same planning functions the program uses, so this
    // test is about which words go out and in what order, not about their values.
    const auto frameAt = [](int position) {
        const ProgrammingWord word = makeWord(*planFrequency(frequencyAtPosition(position)));
        return std::vector<int>{65, word.Byte1, word.Byte2, word.Byte3};
    };
    // A store frame carries the same three word bytes as the apply frame; only the command in
    // front differs.
    std::vector<int> stored = frameAt(1200);
    stored[0] = 66;
    struct Row {
        const char* what;
        bool storeAt1200;
        Frames frames;
    };
    const Row rows[] = {
        {"changes alone", false, {frameAt(1000), frameAt(1300)}},
        {"a store among them", true, {frameAt(1000), frameAt(1200), stored, frameAt(1300)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Gives both rows the same start. The second row begins with the slider at 1300, and 1000
        // must be a change for its frame to occupy the line.
        window.HScroll1->setValue(999);
        waitForPort(window);
        library.calls.clear();
        FrameOnTheWire line(library);
        window.HScroll1->setValue(1000);
        // Without this the loop below could start before the frame for 1000 is on the wire, and
        // that word might itself be replaced by a later one.
        line.awaitFirstByte();
        for (int position = 1001; position <= 1300; ++position) {
            window.HScroll1->setValue(position);
            // The click comes right after the change to 1200 and before 1201. It pins that word:
            // 1001 to 1199 and 1201 to 1299 vanish, while 1200, its store frame and 1300 are sent
            // in that order.
            if (position == 1200 && row.storeAt1200)
                window.Command2->click();
        }
        line.release();
        waitForPort(window);
        // The hook points into the line object, which ends with this pass of the loop; left in
        // place, it would be called on a dead object by the next row's first frame. The wait above
        // makes sure no byte is still inside it.
        library.beforeEachByte = nullptr;
        EXPECT_EQ(library.frames(), row.frames);
        EXPECT_EQ(window.Text3->text(), QString::fromStdString(bytesLine(
                                            makeWord(*planFrequency(frequencyAtPosition(1300))))));
    }
}

// The shown word goes out again, so that a board plugged in anew can be
// given the frequency on screen.
TEST_F(Form1Test, SetSendsTheShownWordAgainForTheSameText)
{
    // 5000 kHz is position 5000 / 20 = 250. The helper has already waited for this first frame, so
    // the second click finds the line free.
    typeAndSet("5000");
    EXPECT_EQ(window.HScroll1->value(), 250);
    EXPECT_EQ(window.Text1->text(), "5000");
    // The slider already stands at 250 and reports no change, so the second frame has to come from
    // the click itself.
    window.Command1->click();
    EXPECT_EQ(window.HScroll1->value(), 250);
    waitForPort(window);
    EXPECT_EQ(library.frames(), (Frames{{65, 56, 6, 6}, {65, 56, 6, 6}}));
}

TEST_F(Form1Test, SetWithoutANumberGivesTheLowestFrequency)
{
    // Text that is no number ends at the slider's lowest position, 100, which is 100 * 20 = 2000
    // kHz.
    typeAndSet("abc");
    EXPECT_EQ(window.HScroll1->value(), 100);
    EXPECT_EQ(window.Text1->text(), "2000");
}

TEST_F(Form1Test, ArrowKeyAndTrackClickMoveOnePosition)
{
    QTest::keyClick(window.HScroll1, Qt::Key_Right);
    EXPECT_EQ(window.HScroll1->value(), 401);
    waitForPort(window);
    QTest::keyClick(window.HScroll1, Qt::Key_Left);
    EXPECT_EQ(window.HScroll1->value(), 400);
    waitForPort(window);
    QTest::keyClick(window.HScroll1, Qt::Key_Right);
    waitForPort(window);
    const QRect track = window.HScroll1->rect();
    // At value 401 of a range up to 6000 the thumb sits near the left end, so a point 40 pixels
    // from the right edge lies on the track beyond it. The click moves one position, from 401 to
    // 402, not a page and not to the pointer.
    QTest::mouseClick(window.HScroll1, Qt::LeftButton, {},
                      {track.right() - 40, track.center().y()});
    EXPECT_EQ(window.HScroll1->value(), 402);
    waitForPort(window);
    // Four changes, each waited for, give four frames; without the waits some could have been
    // merged.
    EXPECT_EQ(library.frames().size(), 4u);
}

TEST_F(Form1Test, DragReportsOnlyWhereTheThumbComesToRest)
{
    // Stands in for holding the thumb with the mouse. Positions set meanwhile move the thumb
    // without becoming the slider's value; letting go takes over the last one, 1300 * 20 = 26000
    // kHz.
    window.HScroll1->setSliderDown(true);
    for (int position : {500, 900, 1300})
        window.HScroll1->setSliderPosition(position);
    EXPECT_TRUE(library.calls.empty());
    window.HScroll1->setSliderDown(false);
    waitForPort(window);
    EXPECT_EQ(window.Text1->text(), "26000");
    EXPECT_EQ(library.frames().size(), 1u);
}

TEST_F(Form1Test, EepromStoresTheLatestWordOnlyOnceOneExists)
{
    EXPECT_FALSE(window.Command2->isEnabled());
    // A click on a disabled button does nothing, so no frame with an undefined word can reach the
    // port.
    window.Command2->click();
    waitForPort(window);
    EXPECT_TRUE(library.calls.empty());

    window.HScroll1->setValue(401);
    window.HScroll1->setValue(400);
    waitForPort(window);
    library.calls.clear();
    // Two clicks give two store frames, as stores do not replace each other the way waiting words
    // do. No DELAY stands between their bytes, unlike in an apply frame.
    window.Command2->click();
    window.Command2->click();
    waitForPort(window);
    EXPECT_EQ(library.calls, (Calls{"SENDBYTE 66", "SENDBYTE 56", "SENDBYTE 6", "SENDBYTE 3",
                                    "SENDBYTE 66", "SENDBYTE 56", "SENDBYTE 6", "SENDBYTE 3"}));
}

struct ControlRow {
    const char* name;
    QRect geometry;
    const char* text;
};

// Shared by the layout test and the text-fit test. The names are looked up as Qt object names, so
// renaming a control in the window means changing it here too.
const ControlRow controlRows[] = {
    {"HScroll1", {40, 40, 401, 25}, ""},
    {"Label2", {40, 72, 57, 17}, "2000 kHz"},
    {"Label4", {400, 72, 57, 17}, "120 MHz"},
    {"Text1", {48, 104, 57, 25}, "Text1"},
    {"Label5", {112, 112, 57, 17}, "kHz"},
    {"Text2", {48, 144, 153, 25}, "Text2"},
    {"Label6", {216, 152, 177, 17}, "Ckl2, fVCO, RDW, VDW  "},
    {"Text3", {48, 184, 153, 25}, "Text3"},
    {"Label7", {216, 192, 113, 17}, "Byte1, Byte2, Byte3"},
    {"Text4", {152, 8, 57, 19}, "5000"},
    {"Command1", {224, 8, 73, 17}, "set"},
    {"Command2", {264, 96, 89, 33}, "EEPROM"},
    {"Text13", {408, 240, 49, 25}, "10"},
    {"Option5", {344, 240, 57, 17}, "COMx"},
    {"Option4", {264, 240, 73, 17}, "COM4"},
    {"Option3", {176, 240, 73, 17}, "COM3"},
    {"Option1", {16, 240, 73, 17}, "COM1"},
    {"Option2", {96, 240, 73, 17}, "COM2"},
};

QString textOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    // Covers push buttons and option buttons alike, as both derive from QAbstractButton.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

TEST_F(Form1Test, ControlsStandWhereTheLayoutPutsThem)
{
    EXPECT_EQ(window.windowTitle(), "ICS307-2");
    EXPECT_EQ(window.size(), QSize(475, 276));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so the fixed
    // geometries below stay valid.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    for (const ControlRow& row : controlRows) {
        SCOPED_TRACE(row.name);
        const auto* control = window.findChild<QWidget*>(row.name);
        // Ends the test here when a name is not found, since the lines below dereference the
        // pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), row.geometry);
        EXPECT_EQ(textOf(control), row.text);
    }
}

// The focus chain in its order; the port options in it are one Tab stop,
// entered on the selected one (tests/form1_ports_test.cpp).
TEST_F(Form1Test, TabWalksTheFocusOrder)
{
    const QWidget* expected[] = {
        window.HScroll1, window.Text1,    window.Text2,   window.Text3,   window.Text4,
        window.Command1, window.Command2, window.Text13,  window.Option5, window.Option4,
        window.Option3,  window.Option1,  window.Option2,
        window.HScroll1, // and round again: the status lines take no Tab stop
    };
    const QWidget* control = window.HScroll1;
    for (const QWidget* next : expected) {
        EXPECT_EQ(control, next) << control->objectName().toStdString();
        // Steps at least once, then passes over widgets without a Tab stop, such as labels. Option
        // buttons are kept whatever their focus policy, so that their place in the chain is
        // checked even when Tab would not stop on them.
        do
            control = control->nextInFocusChain();
        while (!(control->focusPolicy() & Qt::TabFocus) &&
               !qobject_cast<const QRadioButton*>(control));
    }
}

// Room a control leaves for its text: line edits keep a frame and a margin on
// each side, buttons their bevel, option buttons their indicator.
QSize roomForText(const QWidget* control)
{
    const QStyle* style = control->style();
    const QSize size = control->size();
    if (qobject_cast<const QLineEdit*>(control)) {
        // The allowance is taken off on both sides, hence twice in width and in height.
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
        return size - QSize(2 * frame, 2 * frame);
    }
    if (qobject_cast<const QRadioButton*>(control)) {
        const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        return size - QSize(indicator, 0);
    }
    if (qobject_cast<const QPushButton*>(control)) {
        const int bevel = style->pixelMetric(QStyle::PM_ButtonMargin);
        return size - QSize(2 * bevel, 2);
    }
    // Labels and other plain controls have their whole area for text.
    return size;
}

void expectTextFits(const QWidget* control, const QString& text)
{
    const QFontMetrics metrics = control->fontMetrics();
    const QSize room = roomForText(control);
    EXPECT_LE(metrics.horizontalAdvance(text), room.width())
        << control->objectName().toStdString() << ": " << text.toStdString();
    // Compares the font's line height, not the height of these particular characters, so the
    // result does not depend on which letters the text has.
    EXPECT_LE(metrics.height(), room.height())
        << control->objectName().toStdString() << ": " << text.toStdString();
}

TEST_F(Form1Test, EveryTextFitsItsControl)
{
    for (const ControlRow& row : controlRows)
        if (*row.text)
            expectTextFits(window.findChild<QWidget*>(row.name), row.text);
    // The output line mixes two weights: the output text is measured in the normal font and the
    // range warning in bold, and their widths are added because they share one line.
    QFont bold = window.OutputLine->font();
    bold.setBold(true);
    const QFontMetrics outputMetrics = window.OutputLine->fontMetrics();
    const QFontMetrics warningMetrics(bold);
    // Walks the slider's whole span, 2000 to 120000 kHz, since the widest text need not belong to
    // the highest frequency. It also relies on a plan existing at each position, as the plan is
    // dereferenced unchecked.
    for (int position = 100; position <= 6000; position += 1) {
        const auto plan = planFrequency(frequencyAtPosition(position));
        expectTextFits(window.Text1, QString::number(plan->frequency));
        expectTextFits(window.Text2, QString::fromStdString(settingsLine(*plan)));
        expectTextFits(window.Text3, QString::fromStdString(bytesLine(makeWord(*plan))));
        const ChipOutput output = chipOutput(*plan);
        const int width =
            outputMetrics.horizontalAdvance("Output " + QString::fromStdString(outputText(output)) +
                                            "  ") +
            warningMetrics.horizontalAdvance(QString::fromStdString(vcoRangeText(output)));
        EXPECT_LE(width, window.OutputLine->width()) << position;
    }
    for (const char* port : {"Port COM1 /dev/ttyUSB0 lost: nothing is sent until a port option "
                             "opens a port",
                             "Port COM10 /dev/ttyUSB0 stalled: the last frame was cut short",
                             "Port COM10 /dev/ttyUSB0 stalled: the board has not yet received the "
                             "shown frequency",
                             "Port COM10 /dev/ttyUSB0: the board is owed 3 bytes of a frame cut "
                             "short",
                             "Port COM10 /dev/ttyUSB0: finished a frame cut short; 600 ms of "
                             "silence follow"})
        expectTextFits(window.PortLine, port);
}

} // namespace
} // namespace vortak
