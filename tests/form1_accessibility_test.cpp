// The window as a screen reader meets it: the frame and its title, the value
// lines named by what they show, the slider in kHz, the text boxes read whole,
// and the announcements of a new output, a port opened or lost, and what
// "set" read.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>

#include "link/qt_serial_library.h"
#include "plan/typed_value_note.h"
#include "port_wait.h"
#include "pseudo_terminal.h"
#include "recording_library.h"
#include "ui/form1.h"
#include "ui/port_problems.h"

// Failures show the texts, not their bytes.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vortak {
namespace {

// Qt keeps the interface it returns in its own cache, so callers must not delete it. For an object
// it has no interface for, Qt returns null, and most callers here use the result unchecked: pass
// widgets only.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The name is the text a screen reader speaks to say what the object is; what a text box holds is
// asked for separately, as QAccessible::Value.
QString nameOf(QObject* object) { return accessible(object)->text(QAccessible::Name); }

class Form1AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override { listen(window); }

    void listen(Form1& form)
    {
        form.announcer.alsoTell = [this](const QString& text) { spoken.push_back(text); };
    }

    // Until the port thread has answered and every announcement made has
    // been given to the screen reader.
    static bool allSpoken(Form1& form)
    {
        // The port comes first because its answer can itself make an announcement; an announcer
        // found idle before that answer would end the wait too soon. qWaitFor runs the event loop,
        // which the announcer's waits need, and gives false when its time runs out, so callers
        // assert the result.
        waitForPort(form);
        return QTest::qWaitFor([&form] { return !form.announcer.busy(); });
    }

    // Goes through the button, so a test takes the path of a user's "set". It does not wait: what
    // the port thread does and what is queued to be spoken is settled only after allSpoken or
    // waitForPort.
    void typeAndSet(const QString& text)
    {
        window.Text4->setText(text);
        window.Command1->click();
    }

    RecordingLibrary library;
    Form1 window{library, library};
    std::vector<QString> spoken; // every announcement, in order

    // Whether an announcement since the one numbered since said the words.
    bool heard(const QString& words, std::size_t since = 0) const
    {
        return std::any_of(spoken.begin() + static_cast<std::ptrdiff_t>(since), spoken.end(),
                           [&words](const QString& said) { return said.contains(words); });
    }
};

TEST_F(Form1AccessibilityTest, WindowIsAFrameWithItsTitle)
{
    EXPECT_EQ(accessible(&window)->role(), QAccessible::Window);
    EXPECT_EQ(nameOf(&window), "ICS307-2");
}

TEST_F(Form1AccessibilityTest, ValueLinesAreNamedByWhatTheyShow)
{
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    // A slider position is 20 kHz, so 751 asks for 15020 kHz. The nearest the chip gives is
    // 15020.408 kHz, and 0.408 in 15020 is about 27 ppm.
    window.HScroll1->setValue(751);
    EXPECT_EQ(nameOf(window.OutputLine), "Output 15020.408 kHz, +27 ppm");
    EXPECT_EQ(nameOf(window.PortLine), "Port COM1 /dev/test");
    EXPECT_EQ(accessible(window.PortLine)->role(), QAccessible::StatusBar); // Orca's status bar
    window.HScroll1->setValue(100);
    // The line holds no-break spaces; they are made plain here so that the expected text can be
    // written with ordinary ones.
    EXPECT_EQ(nameOf(window.OutputLine).replace(QChar::Nbsp, ' '),
              "Output 2000.000 kHz, +0 ppm  VCO 40.0 MHz, below the chip's 55 MHz");
    // The boxes keep their names and give what they show as their value.
    EXPECT_EQ(nameOf(window.Text1), "Frequency, kHz");
    EXPECT_EQ(accessible(window.Text1)->text(QAccessible::Value), "2000");
}

TEST_F(Form1AccessibilityTest, SliderValueIsTheFrequencyInKHz)
{
    QAccessibleInterface* slider = accessible(window.HScroll1);
    ASSERT_NE(slider->valueInterface(), nullptr);
    QAccessibleValueInterface* value = slider->valueInterface();
    window.HScroll1->setValue(751);
    waitForPort(window); // a change while the line is busy would replace this one's word
    EXPECT_EQ(value->currentValue().toInt(), 15020);
    EXPECT_EQ(slider->text(QAccessible::Value), "15020 kHz");
    EXPECT_EQ(value->minimumValue().toInt(), 2000);
    EXPECT_EQ(value->maximumValue().toInt(), 120000);
    EXPECT_EQ(value->minimumStepSize().toInt(), 20);
    value->setCurrentValue(8000);
    EXPECT_EQ(window.HScroll1->value(), 400);
    waitForPort(window);
    EXPECT_EQ(library.frames().size(), 2u); // a screen reader's change is sent like any other
}

TEST_F(Form1AccessibilityTest, TextBoxReadsAsOneRunToItsLastCharacter)
{
    window.Text4->setText("15020");
    QAccessibleTextInterface* text = accessible(window.Text4)->textInterface();
    ASSERT_NE(text, nullptr);
    // Whatever character is asked about, the run must be the whole text, 0 up to but not including
    // 5. The -1 values show up an answer that was never written.
    for (int offset = 0; offset < 5; ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        EXPECT_EQ(start, 0) << offset;
        EXPECT_EQ(end, 5) << offset;
    }
    EXPECT_EQ(text->text(0, text->characterCount()), "15020");
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), "15020");
    EXPECT_TRUE(accessible(window.Text4)->state().editable);
    EXPECT_FALSE(accessible(window.Text1)->state().editable);
    EXPECT_TRUE(accessible(window.Text1)->state().readOnly);
    // An edit through the accessibility interface must respect read-only as the keyboard does. The
    // window was not loaded, so the box still holds its initial text.
    accessible(window.Text1)->editableTextInterface()->insertText(0, "9");
    EXPECT_EQ(window.Text1->text(), "Text1"); // a result box is only written by the program
    // The end offset is exclusive: characters 0 and 1, "15", give way to "9", which leaves "9020".
    accessible(window.Text4)->editableTextInterface()->replaceText(0, 2, "9");
    EXPECT_EQ(window.Text4->text(), "9020");
}

TEST_F(Form1AccessibilityTest, SetSaysWhatItReadWhenThatSurprises)
{
    typeAndSet("15 MHz");
    EXPECT_EQ(window.HScroll1->value(), 100);
    EXPECT_EQ(window.EntryNote->text(), "read 15 from \"15 MHz\"; set 2000 kHz, the lowest");
    ASSERT_TRUE(allSpoken(window));
    EXPECT_TRUE(heard(window.EntryNote->text()));
    const std::size_t before = spoken.size();
    const auto framesBefore = library.frames().size();
    typeAndSet("15 MHz"); // the same position: the note again, the word sent again
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(library.frames().size(), framesBefore + 1);
    EXPECT_EQ(window.EntryNote->text(), "read 15 from \"15 MHz\"; set 2000 kHz, the lowest");
    EXPECT_TRUE(heard("apply not sent: no port", before));
    typeAndSet("15020");
    EXPECT_EQ(window.EntryNote->text(), "");
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "not sent: no port, 15020.408 kHz, +27 ppm");
    window.HScroll1->setValue(100);
    typeAndSet("15030");
    EXPECT_EQ(window.HScroll1->value(), 752);
    window.HScroll1->setValue(753); // the slider moved on: the note no longer holds
    EXPECT_EQ(window.EntryNote->text(), "");
}

struct SentRow {
    const char* name;
    PortStatus::State state; // of the port once opened at start
    bool setAgain;           // "set" with the shown frequency, else "EEPROM"
    std::vector<int> frame;  // the last frame on the line
    const char* said;        // shown beside "EEPROM"
    const char* spoken;      // announced
};

// GoogleTest finds this by its argument type and prints the row's name in a failure instead of its
// bytes.
void PrintTo(const SentRow& row, std::ostream* out) { *out << row.name; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SentFrameTest : public Form1AccessibilityTest,
                      public ::testing::WithParamInterface<SentRow> {};

// A frame a click asks for is confirmed once the port thread has sent it:
// sent, not stored, since the board answers nothing.
TEST_P(SentFrameTest, ClickedFrameIsShownAndAnnouncedOnceSent)
{
    const SentRow& row = GetParam();
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    typeAndSet("15020");
    ASSERT_TRUE(allSpoken(window));
    library.status.state = row.state;
    if (row.setAgain)
        typeAndSet("15020");
    else
        window.Command2->click();
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(library.frames().back(), row.frame);
    EXPECT_EQ(window.SentNote->text(), row.said);
    EXPECT_TRUE(spoken.back().contains(row.spoken)) << spoken.back().toStdString();
    window.HScroll1->setValue(752); // a new frequency: the note no longer holds
    EXPECT_EQ(window.SentNote->text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    SentFrames, SentFrameTest,
    ::testing::Values(SentRow{"StoreOnAnOpenPort",
                              PortStatus::State::Open,
                              false,
                              {66, 60, 88, 47},
                              "sent the store frame for 15020 kHz",
                              "store sent"},
                      SentRow{"SetAgainOnAnOpenPort",
                              PortStatus::State::Open,
                              true,
                              {65, 60, 88, 47},
                              "sent the apply frame for 15020 kHz again",
                              "apply sent"},
                      SentRow{"StoreWithNoPortOpen",
                              PortStatus::State::None,
                              false,
                              {66, 60, 88, 47},
                              "no port open: the store frame for 15020 kHz went nowhere",
                              "store not sent: no port"},
                      SentRow{"SetAgainOnALostPort",
                              PortStatus::State::Lost,
                              true,
                              {65, 60, 88, 47},
                              "port lost: the apply frame for 15020 kHz again went nowhere",
                              "apply not sent: no port"}),
    [](const auto& info) { return std::string(info.param.name); });

// The notices the window holds for a screen reader to read, by their texts.
std::vector<QString> noticesOf(Form1& form)
{
    std::vector<QString> texts;
    QAccessibleInterface* frame = accessible(form.PortLine); // the window's status bar
    for (int i = 0; i < frame->childCount(); ++i)
        if (frame->child(i)->role() == QAccessible::Notification)
            texts.push_back(frame->child(i)->text(QAccessible::Name));
    return texts;
}

struct TurnCase {
    const char* name;
    const char* typed;
    const char* output; // said first, the VCO outside its range before it
};

void PrintTo(const TurnCase& row, std::ostream* out) { *out << row.name; }

class OneTurnTest : public Form1AccessibilityTest,
                    public ::testing::WithParamInterface<TurnCase> {};

// What one "set" changes is said at once, in one announcement: the VCO
// outside its range first, then the output and the note of what was read.
TEST_P(OneTurnTest, SetIsSaidAtOnceWhatMattersFirst)
{
    const TurnCase& row = GetParam();
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    ASSERT_TRUE(allSpoken(window));
    spoken.clear();
    typeAndSet(row.typed);
    EXPECT_TRUE(window.announcer.busy()); // handed over once this turn of the event loop ends
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.announcer.busy());
    const QString note = QString::fromStdString(typedValueNote(row.typed));
    const QString said = row.output + (note.isEmpty() ? "" : ". " + note);
    EXPECT_EQ(spoken, std::vector<QString>{said});
    EXPECT_EQ(noticesOf(window).back(), said);
}

INSTANTIATE_TEST_SUITE_P(
    SetTurns, OneTurnTest,
    ::testing::Values(
        TurnCase{"LowestWithTheVcoBelowItsRange", "15 MHz", "VCO below range. 2000 kHz, +0 ppm"},
        TurnCase{"HighestWithTheVcoAboveItsRange", "250000", "VCO above range. 120000 kHz, +0 ppm"},
        TurnCase{"OffTheGridWithTheVcoInRange", "15030", "15040 kHz, +0 ppm"},
        TurnCase{"OnTheGrid", "15020", "15020.408 kHz, +27 ppm"}),
    [](const auto& info) { return std::string(info.param.name); });

// Short words, whole lines staying on the screen.
TEST(SpokenWords, AreAFewWordsUrgentWhereAUserMustKnow)
{
    using State = PortStatus::State;
    const ChipOutput offGrid{15020.408, 27, 300408, 0};
    const ChipOutput onGrid{15040.0, 0, 300800, 0};
    const ChipOutput low{2000.0, 0, 40000, -1};
    const ChipOutput high{120000.0, 0, 480000, 1};
    const ChipOutput below{2038.462, -9139, 40800, -1};
    const auto words = [](const Spoken& said) { return std::pair(said.words, said.urgent); };
    EXPECT_EQ(words(spokenOutput(offGrid, State::Open)),
              std::pair(std::string("15020.408 kHz, +27 ppm"), false));
    EXPECT_EQ(words(spokenOutput(onGrid, State::Stalled)),
              std::pair(std::string("15040 kHz, +0 ppm"), false));
    EXPECT_EQ(words(spokenOutput(below, State::Open)),
              std::pair(std::string("2038.462 kHz, -9139 ppm"), false));
    EXPECT_EQ(words(spokenOutput(onGrid, State::Lost)),
              std::pair(std::string("not sent: no port, 15040 kHz, +0 ppm"), true));
    EXPECT_EQ(words(spokenOutput(onGrid, State::None)),
              std::pair(std::string("not sent: no port, 15040 kHz, +0 ppm"), true));
    // After the screen reader said the slider's frequency; never a doubt of the port.
    EXPECT_EQ(spokenOutput(offGrid, State::Open).afterValue, "+27 ppm");
    EXPECT_EQ(spokenOutput(below, State::Lost).afterValue, "");
    EXPECT_EQ(words(spokenVcoRange(onGrid)), std::pair(std::string(), false));
    EXPECT_EQ(words(spokenVcoRange(low)), std::pair(std::string("VCO below range"), true));
    EXPECT_EQ(words(spokenVcoRange(high)), std::pair(std::string("VCO above range"), true));
    // Urgent as the VCO leaves its range, not at each step outside it.
    EXPECT_EQ(words(spokenVcoRange(low, -1)), std::pair(std::string("VCO below range"), false));
    EXPECT_EQ(words(spokenVcoRange(high, -1)), std::pair(std::string("VCO above range"), true));

    const PortStatus open{State::Open, "COM1", "/dev/ttyUSB0", {}};
    PortStatus stalled = open;
    stalled.state = State::Stalled;
    PortStatus lost = open;
    lost.state = State::Lost;
    PortStatus none = open;
    none.state = State::None;
    PortStatus owed = open;
    owed.owedBytes = 2;
    PortStatus stranger = open;
    stranger.strangersFrame = true;
    struct Row {
        PortStatus status;
        bool behind;
        bool settling;
        std::string said;
        bool urgent;
        bool adapterHeld = false; // a CH34x adapter plugged in without its port
    };
    const Row rows[] = {
        {open, false, false, "Port COM1", false},
        {none, false, false, "no port open", false},
        {lost, false, false, "port lost", true},
        {lost, true, false, "port lost", true},
        {stalled, false, false, "line stalled", true},
        {stalled, true, false, "line stalled, not sent yet", true},
        {open, true, false, "not sent yet", true},
        {owed, false, false, "finishing a frame cut short", false},
        {stranger, false, false, "the board may hold part of another program's frame", false},
        {open, false, true, "finished a frame cut short", false},
        {none, false, false, "no port open, a USB adapter held without its port", true, true},
        {lost, false, false, "port lost, a USB adapter held without its port", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        EXPECT_EQ(words(spokenPortLine(row.status, row.behind, row.settling, row.adapterHeld)),
                  std::pair(row.said, row.urgent));
    }
    EXPECT_EQ(words(spokenSent("store", open, false)), std::pair(std::string("store sent"), false));
    EXPECT_EQ(words(spokenSent("store", stalled, true)), std::pair(std::string(), false));
    EXPECT_EQ(words(spokenSent("apply", lost, false)),
              std::pair(std::string("apply not sent: no port"), true));
    EXPECT_EQ(words(spokenSent("store", none, false)),
              std::pair(std::string("store not sent: no port"), true));
}

// Once the port is lost, no output is said as if the board had it.
TEST_F(Form1AccessibilityTest, WithThePortLostOutputsAreSaidNotSent)
{
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    ASSERT_TRUE(allSpoken(window));
    window.HScroll1->setValue(751);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "15020.408 kHz, +27 ppm");
    library.status.state = PortStatus::State::Lost;
    const std::size_t before = spoken.size();
    window.HScroll1->setValue(752); // the window learns of the loss from this frame
    ASSERT_TRUE(allSpoken(window));
    EXPECT_TRUE(heard("port lost", before));
    window.HScroll1->setValue(751);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "not sent: no port, 15020.408 kHz, +27 ppm");
    window.HScroll1->setValue(100);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "VCO below range. not sent: no port, 2000 kHz, +0 ppm");
}

// An urgent text cuts in from the focused control, with all its words, as
// the screen reader's own words of the slider are cut. The screen reader then
// follows the notice, so the slider's steps say their frequency until the
// focus moves.
TEST_F(Form1AccessibilityTest, UrgentTextCutsInFromTheFocusedControl)
{
    std::vector<std::pair<QWidget*, QWidget*>> cuts; // (focused, notice)
    window.announcer.cutsIn = [&cuts](QWidget* focused, QWidget* notice) {
        cuts.emplace_back(focused, notice);
        return true;
    };
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.HScroll1->hasFocus());
    ASSERT_TRUE(allSpoken(window));
    window.HScroll1->setValue(751);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "+27 ppm"); // after the screen reader's "15020 kHz"
    EXPECT_TRUE(cuts.empty()) << "nothing urgent";

    window.HScroll1->setValue(100);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "VCO below range. 2000 kHz, +0 ppm");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].first, window.HScroll1);
    QAccessibleInterface* notice = accessible(cuts[0].second);
    EXPECT_EQ(notice->text(QAccessible::Name), spoken.back());
    EXPECT_EQ(notice->parent()->object(), &window); // beside the focused control, not in it
    EXPECT_TRUE(window.HScroll1->hasFocus()) << "the keyboard focus stays";

    window.HScroll1->setValue(751);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "15020.408 kHz, +27 ppm");
    window.Text4->setFocus(Qt::TabFocusReason);
    window.HScroll1->setFocus(Qt::BacktabFocusReason);
    window.HScroll1->setValue(752);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken.back(), "+0 ppm");
    EXPECT_EQ(cuts.size(), 1u);
}

// Until the slider first moves, the result boxes show their names, as the
// window always has; a screen reader hears that they hold no value yet.
TEST_F(Form1AccessibilityTest, ResultBoxesWithNoValueYetSaySo)
{
    for (QLineEdit* box : {window.Text1, window.Text2, window.Text3}) {
        EXPECT_EQ(box->text(), box->objectName());
        EXPECT_EQ(accessible(box)->text(QAccessible::Value), "none yet");
        QAccessibleTextInterface* text = accessible(box)->textInterface();
        EXPECT_EQ(text->text(0, text->characterCount()), "none yet");
    }
    EXPECT_EQ(accessible(window.Text4)->text(QAccessible::Value), "5000");
    window.HScroll1->setValue(751);
    EXPECT_EQ(accessible(window.Text1)->text(QAccessible::Value), "15020");
    QAccessibleTextInterface* text = accessible(window.Text1)->textInterface();
    EXPECT_EQ(text->text(0, text->characterCount()), "15020");
}

TEST_F(Form1AccessibilityTest, ScreenReaderSelectsInATextBox)
{
    window.Text4->setText("15020");
    QAccessibleTextInterface* text = accessible(window.Text4)->textInterface();
    // Offsets 1 to 3 take in characters 1 and 2 of "15020", which are "50"; the end is exclusive
    // here and in what selection() gives back.
    text->addSelection(1, 3);
    EXPECT_EQ(window.Text4->selectedText(), "50");
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
    EXPECT_EQ(text->selectionCount(), 1);
    EXPECT_EQ(text->text(1, 3), "50");
    text->removeSelection(0);
    EXPECT_FALSE(window.Text4->hasSelectedText());
    EXPECT_EQ(text->selectionCount(), 0);
    // With nothing selected both offsets must be written as 0, not left at the 1 and 3 of the call
    // before.
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 0));
    text->setCursorPosition(2);
    EXPECT_EQ(window.Text4->cursorPosition(), 2);
}

// What a magnifier or a mouse review asks: where a character stands, and
// which character stands at a point.
TEST_F(Form1AccessibilityTest, CharacterPlacesAndPointsAgree)
{
    // Character places are in screen coordinates, so the window has to be on the screen before
    // they are asked for.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Text4->setText("15020");
    QAccessibleTextInterface* text = accessible(window.Text4)->textInterface();
    for (int offset = 0; offset < 5; ++offset) {
        const QRect place = text->characterRect(offset);
        ASSERT_FALSE(place.isEmpty()) << offset;
        // Asks a quarter of the character's width left of its middle: well inside the character,
        // and away from the middle, where rounding to the nearer edge could give the next offset.
        EXPECT_EQ(text->offsetAtPoint(place.center() - QPoint(place.width() / 4, 0)), offset);
    }
    // Offset 5 is one past the last character of "15020" and -1 is before the first: neither has a
    // place. A point outside the box likewise has no character, and gives -1.
    EXPECT_TRUE(text->characterRect(5).isEmpty());
    EXPECT_TRUE(text->characterRect(-1).isEmpty());
    EXPECT_EQ(text->offsetAtPoint(window.Text4->mapToGlobal(QPoint(-20, -20))), -1);
}

// Also run on denser screens, with the other texts that must fit.
TEST_F(Form1AccessibilityTest, EveryNoteFitsBesideSet)
{
    const char* longest[] = {
        "-1e400 and a long explanation after it",
        "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ",
        "15030",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    };
    const QLabel* note = window.EntryNote;
    for (const char* typed : longest) {
        const QString text = QString::fromStdString(typedValueNote(typed));
        // The label's width is fixed and 1000 leaves ample height, so the result is the height the
        // wrapped text needs. Word wrap breaks only between words; a long unbroken run shows as
        // too much width, which is why both are checked.
        const QRect needed = note->fontMetrics().boundingRect(QRect(0, 0, note->width(), 1000),
                                                              Qt::TextWordWrap, text);
        EXPECT_LE(needed.height(), note->height()) << text.toStdString();
        EXPECT_LE(needed.width(), note->width()) << text.toStdString();
    }
    const QLabel* sent = window.SentNote;
    const QString longestSent = "no port open: the apply frame for 120000 kHz again went nowhere";
    const QRect needed = sent->fontMetrics().boundingRect(QRect(0, 0, sent->width(), 1000),
                                                          Qt::TextWordWrap, longestSent);
    EXPECT_LE(needed.height(), sent->height());
    EXPECT_LE(needed.width(), sent->width());
}

// Changes in one turn are said as the last of them; each turn's own.
TEST_F(Form1AccessibilityTest, EachNewOutputIsAnnouncedOnce)
{
    window.load(); // no port opens: said once, before the outputs
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(spoken, std::vector<QString>{"no port open"});
    window.HScroll1->setValue(751);
    window.HScroll1->setValue(751);
    window.HScroll1->setValue(100);
    ASSERT_TRUE(allSpoken(window));
    window.HScroll1->setValue(751);
    ASSERT_TRUE(allSpoken(window));
    window.HScroll1->setValue(100);
    ASSERT_TRUE(allSpoken(window));
    std::vector<std::string> outputs;
    for (const QString& text : spoken)
        if (text.contains("kHz"))
            outputs.push_back(text.toStdString());
    EXPECT_EQ(outputs,
              (std::vector<std::string>{"VCO below range. not sent: no port, 2000 kHz, +0 ppm",
                                        "not sent: no port, 15020.408 kHz, +27 ppm",
                                        "VCO below range. not sent: no port, 2000 kHz, +0 ppm"}));
}

TEST_F(Form1AccessibilityTest, StalledLineIsAnnouncedOnce)
{
    library.openable = {"COM1:9600,N,8,2"};
    window.load();
    library.giveUpAtByte = 2;
    library.status.state = PortStatus::State::Open;
    window.HScroll1->setValue(751);
    waitForPort(window);
    library.status.state = PortStatus::State::Stalled;
    window.Command2->click();
    window.Command2->click();
    waitForPort(window);
    ASSERT_TRUE(allSpoken(window));
    EXPECT_EQ(std::count_if(spoken.begin(), spoken.end(),
                            [](const QString& said) { return said.contains("line stalled"); }),
              1);
}

// Watches a window on the real serial library with a pseudo-terminal as COM1. SetUp replaces the
// base one, so the base's window is not listened to and spoken holds the texts of watched alone.
// The variable must be set before load(), which opens COM1, and is removed afterwards so that
// later tests in the process do not see it. The members are in order of need: the port uses
// diagnostics, and watched uses port and messages.
class Form1PortAnnouncementTest : public Form1AccessibilityTest {
protected:
    void SetUp() override
    {
        listen(watched);
        ::setenv("VORTAK_COM1", terminal.path.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("VORTAK_COM1"); }

    PseudoTerminal terminal;
    std::ostringstream diagnostics;
    QtSerialLibrary port{diagnostics, problemLine};
    RecordingLibrary messages;
    Form1 watched{port, messages};
};

TEST_F(Form1PortAnnouncementTest, PortOpenedAndLostAreAnnouncedOnceEach)
{
    watched.load();
    ASSERT_TRUE(allSpoken(watched));
    const QString opened = "Port COM1";
    EXPECT_EQ(spoken, std::vector<QString>{opened});
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* count) : count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    watched.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&watched));
    QTest::qWait(100);
    watched.PortLine->installEventFilter(&counter);
    QTest::qWait(1200); // the watch looks twice a second; nothing changed
    EXPECT_EQ(paints, 0);

    terminal.hangUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return spoken.size() >= 2; }, 10000));
    EXPECT_EQ(spoken, (std::vector<QString>{opened, "port lost"}));
}

} // namespace
} // namespace vortak
