// What the announcer gives a screen reader, and when: a newer text of a
// topic in the older one's place, what matters first, a cut-in carrying the
// turn before it, and of a run of the slider's steps only the last.
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "port_wait.h"
#include "recording_library.h"
#include "ui/announcer.h"
#include "ui/form1.h"

namespace vortak {
namespace {

// A text not yet handed over gives way to a newer one of its topic; the
// urgent ones go first, the others keep their order; nothing is held back
// once the turn ends, and the few latest notices stay to be read.
TEST(Announcer, NewerTextOfATopicReplacesTheOlderAndUrgentGoesFirst)
{
    QWidget window;
    Announcer announcer(&window);
    std::vector<QString> spoken;
    announcer.alsoTell = [&spoken](const QString& text) { spoken.push_back(text); };
    for (int step = 1; step <= 10; ++step)
        announcer.announce(Topic::Output, QString("%1 kHz").arg(step));
    announcer.announce(Topic::Entry, "read 15");
    announcer.announce(Topic::Port, "port lost", Urgency::Urgent);
    announcer.announce(Topic::Range, "VCO below range", Urgency::Urgent);
    announcer.announce(Topic::Output, "11 kHz");
    EXPECT_TRUE(spoken.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announcer.busy(); }));
    EXPECT_EQ(spoken, std::vector<QString>{"port lost. VCO below range. 11 kHz. read 15"});
    announcer.announce(Topic::Range, "", Urgency::Urgent); // nothing to say
    announcer.announce(Topic::Output, "12 kHz");
    announcer.announce(Topic::Range, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announcer.busy(); }));
    EXPECT_EQ(spoken.back(), "12 kHz");
    for (int turn = 0; turn < 6; ++turn) {
        announcer.announce(Topic::Output, QString("turn %1").arg(turn));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !announcer.busy(); }));
    }
    EXPECT_EQ(spoken.size(), 8u);
    int notices = 0;
    for (const QObject* child : window.children())
        notices += child->isWidgetType() && !static_cast<const QWidget*>(child)->isVisible();
    EXPECT_EQ(notices, 4);
}

// A cut-in right after another turn carries what that one said that it has
// nothing newer of, first what matters most: the screen reader had barely
// begun it (and of two cut-ins keeps only the later). A text the user is
// elsewhere for waits as a notification.
TEST(Announcer, CutInCarriesTheTurnJustBeforeIt)
{
    QWidget window;
    QLineEdit focused(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused.setFocus();
    Announcer announcer(&window);
    std::vector<QString> spoken;
    std::vector<QString> cuts;
    announcer.alsoTell = [&spoken](const QString& text) { spoken.push_back(text); };
    announcer.cutsIn = [&cuts](QWidget*, QWidget* notice) {
        cuts.push_back(notice->accessibleName());
        return true;
    };
    announcer.msCarried = 3600 * 1000; // however slow the machine, the next turn is soon enough
    const auto turn = [&announcer] { return QTest::qWaitFor([&] { return !announcer.busy(); }); };
    announcer.announce(Topic::Range, "VCO below range"); // below already: no news
    announcer.announce(Topic::Output, "2000 kHz, +0 ppm");
    ASSERT_TRUE(turn());
    EXPECT_TRUE(cuts.empty());
    announcer.announce(Topic::Port, "not sent yet", Urgency::Urgent);
    ASSERT_TRUE(turn());
    EXPECT_EQ(spoken.back(), "not sent yet. VCO below range. 2000 kHz, +0 ppm");
    EXPECT_TRUE(announcer.waits(Topic::Output)) << "carried, a newer text takes its place";
    announcer.announce(Topic::Output, "not sent: no port, 2000 kHz, +0 ppm", Urgency::Urgent);
    announcer.announce(Topic::Port, "port lost", Urgency::Urgent);
    ASSERT_TRUE(turn());
    EXPECT_EQ(spoken.back(), "port lost. not sent: no port, 2000 kHz, +0 ppm. VCO below range");
    EXPECT_EQ(cuts, std::vector<QString>(spoken.begin() + 1, spoken.end()));

    announcer.msCarried = 0;
    announcer.announce(Topic::Port, "line stalled", Urgency::Urgent);
    ASSERT_TRUE(turn());
    EXPECT_EQ(spoken.back(), "line stalled");
    announcer.announce(Topic::Output, "2020 kHz, +0 ppm"); // nothing urgent: no cut-in
    ASSERT_TRUE(turn());
    focused.clearFocus();
    announcer.announce(Topic::Port, "port lost", Urgency::Urgent); // the user is elsewhere
    ASSERT_TRUE(turn());
    EXPECT_EQ(spoken.size(), 6u);
    EXPECT_EQ(cuts.size(), 3u);
}

// The slider's steps as the window makes them, each in a turn of its own, on
// a clock of the test's that moves only when told: however loaded the
// machine, the steps come as quickly or slowly as the case says.
class AnnouncerStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        announcer.alsoTell = [this](const QString& text) { spoken.push_back(text); };
        announcer.msClock = [this] { return now; };
    }

    // A step some milliseconds after the one before, and its turn ended.
    void step(int ms, const QString& output, const QString& range = {},
              Urgency rangeUrgency = Urgency::Polite)
    {
        now += ms;
        announcer.stepped();
        announcer.announce(Topic::Range, range, rangeUrgency);
        announcer.announce(Topic::Output, output);
        ASSERT_TRUE(QTest::qWaitFor([this] { return announcer.held() || !announcer.busy(); }));
    }

    // The slider quiet for some milliseconds, and what waits said if it is
    // to be.
    bool quietFor(int ms)
    {
        now += ms;
        return QTest::qWaitFor([this] { return !announcer.busy(); });
    }

    QWidget window;
    Announcer announcer{&window};
    qint64 now = 1000000;
    std::vector<QString> spoken;
};

TEST_F(AnnouncerStepsTest, OfARunOnlyTheLastIsSaidOnceTheStepsPause)
{
    for (int step = 1; step <= 10; ++step)
        this->step(step == 1 ? 0 : 200, QString("%1 kHz").arg(step));
    EXPECT_TRUE(announcer.held());
    EXPECT_TRUE(spoken.empty());
    // The announcer's timer wakes while the clock stands: the steps have not
    // paused, and it waits on. (Nothing is waited for here: on a machine too
    // slow to wake it meanwhile the case passes as it would without.)
    EXPECT_FALSE(QTest::qWaitFor([this] { return !announcer.busy(); }, 2 * announcer.msStepsPause));
    ASSERT_TRUE(quietFor(announcer.msStepsPause));
    EXPECT_EQ(spoken, std::vector<QString>{"10 kHz"});
}

TEST_F(AnnouncerStepsTest, ALoneStepIsSaidOnceTheSliderIsQuiet)
{
    step(0, "2020 kHz, +0 ppm");
    EXPECT_TRUE(spoken.empty());
    ASSERT_TRUE(quietFor(announcer.msStepsPause));
    step(5000, "2040 kHz, +0 ppm");
    ASSERT_TRUE(quietFor(announcer.msStepsPause));
    EXPECT_EQ(spoken, (std::vector<QString>{"2020 kHz, +0 ppm", "2040 kHz, +0 ppm"}));
}

// An urgent text is said at the end of its turn, with the output its step
// brought; the steps after it wait again.
TEST_F(AnnouncerStepsTest, AnUrgentTextInARunIsNeverHeld)
{
    step(0, "119000 kHz");
    step(200, "119500 kHz");
    step(200, "120000 kHz", "VCO above range", Urgency::Urgent);
    EXPECT_EQ(spoken, std::vector<QString>{"VCO above range. 120000 kHz"});
    step(200, "120000 kHz, +167 ppm");
    step(200, "120000 kHz, +333 ppm");
    now += 100;
    announcer.announce(Topic::Port, "port lost", Urgency::Urgent); // between two steps
    ASSERT_TRUE(QTest::qWaitFor([this] { return !announcer.busy(); }));
    EXPECT_EQ(spoken.back(), "port lost. 120000 kHz, +333 ppm");
    step(100, "not sent: no port, 120000 kHz, +500 ppm");
    ASSERT_TRUE(quietFor(announcer.msStepsPause));
    EXPECT_EQ(spoken.size(), 3u);
    EXPECT_EQ(spoken.back(), "not sent: no port, 120000 kHz, +500 ppm");
}

// The window's slider tells the announcer of each step a key makes; a
// frequency set from the typed box is said at once.
TEST(AnnouncerInTheWindow, KeysOnTheSliderAreSteps)
{
    RecordingLibrary library;
    library.openable = {"COM1:9600,N,8,2"};
    Form1 window{library, library};
    std::vector<QString> spoken;
    window.announcer.alsoTell = [&spoken](const QString& text) { spoken.push_back(text); };
    qint64 now = 1000000;
    window.announcer.msClock = [&now] { return now; };
    window.load();
    waitForPort(window);
    now += window.announcer.msStepsPause;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.announcer.busy(); }));
    spoken.clear();
    QTest::keyClick(window.HScroll1, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.announcer.held(); }));
    now += window.announcer.msStepsPause;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.announcer.busy(); }));
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_TRUE(spoken.front().startsWith("80")) << spoken.front().toStdString();
    window.Text4->setText("15020");
    window.Command1->click(); // the clock stands: a step's texts would wait
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.announcer.busy(); }));
    EXPECT_EQ(spoken.size(), 2u);
}

} // namespace
} // namespace vortak
