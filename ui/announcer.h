#pragma once

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/accessibility.h"
#include "ui/speech_cut.h"

namespace vortak {

// What an announcement is about. A text not yet given to the screen reader
// gives way to a newer one about the same thing, which the window now shows
// instead. Urgent texts are said in this order: the port, the VCO's range, a
// clicked frame, the output.
enum class Topic { Port, Range, Sent, Output, Entry };

// Whether a text must be heard before the others of its turn: a port lost, a
// line stalled, a frame not sent, the VCO outside its range.
enum class Urgency { Polite, Urgent };

// Makes a screen reader speak what one turn of the window's event loop
// changed, as one text wherever the focus is: the urgent texts first, then
// the others in the order they came, one text for each topic.
//
// A screen reader speaks a notification after what it is saying already and
// never says when it has finished, so the window gives it few words and
// holds them back only while the user steps the slider: whatever a turn
// brings goes to it at the end of that turn, or, in a run of steps, once the
// steps pause. A turn with an urgent text cuts in on what it is saying
// (cutInWith), in a run of steps too; the others wait for the user's next
// key, which cuts it as well. None is spoken
// before a screen reader listens: the first wait for the accessibility bus,
// which comes up after the window is shown, and for the screen reader's
// reading of the window and its focus.
class Announcer : public QObject, private QAccessible::ActivationObserver {
public:
    explicit Announcer(QWidget* window);
    ~Announcer() override;

    // afterValue: the words instead where the screen reader has just said
    // the focused control's value itself, if it did.
    void announce(Topic topic, const QString& text, Urgency urgency = Urgency::Polite,
                  const QString& afterValue = {});
    // The user stepped the slider (a key, the wheel, a drag let go). The
    // polite texts wait until no step has come for msStepsPause: of a run of
    // steps only what the last brought is said, each earlier one would be cut
    // by the next key after a word or two. Urgent texts never wait.
    void stepped();

    // The notices go inside the window's status bar: Orca then speaks their
    // words alone, without the role name "notification" before them.
    void placeNoticesIn(QWidget* statusBar) { noticesParent = statusBar; }
    bool busy() const { return !waiting.empty(); } // a text is not yet given to the screen reader
    bool waits(Topic topic) const; // a text of the topic is not yet given, or is carried
    // Texts wait for the slider's steps to pause, their turn over.
    bool held() const { return busy() && !turnEnds.isActive(); }

    // Hears each announcement as it is given to the screen reader: what a
    // test listens with where no screen reader's bus is, as on the offscreen
    // platform. Its presence counts as a listener.
    std::function<void(const QString&)> alsoTell;

    // How an urgent text cuts in on the screen reader, from the focused
    // control to the notice (cutInWith): a test's stand-in where no screen
    // reader's bus is.
    std::function<bool(QWidget* focused, QWidget* notice)> cutsIn = cutInWith;

    int msBeforeFirst = 3000; // a screen reader first reads the window and its focus
    // A cut-in that follows the turn before this soon carries the texts of
    // that turn it brings nothing newer of: the screen reader had barely
    // begun them, and the cut-in cuts them (of two cut-ins close together
    // it keeps only the later).
    int msCarried = 500;
    // Longer than the pause between the steps of a run as a user keys them,
    // and short enough that a lone step is said soon after it.
    int msStepsPause = 300;
    // Milliseconds on a steady clock, where the pause is measured: a test's
    // own clock, which stands still until the test moves it.
    std::function<qint64()> msClock = steadyMs;

private:
    struct Waiting {
        Topic topic;
        Urgency urgency;
        QString text;
        QString afterValue;
    };

    void accessibilityActiveChanged(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void startListening();
    bool listened() const;
    void handOver();
    static qint64 steadyMs();
    bool stepping() const;
    void stepsPaused();
    bool carries() const;
    static bool holds(const std::vector<Waiting>& texts, Topic topic);
    static void rank(std::vector<Waiting>& texts);
    static QString joined(const std::vector<Waiting>& texts, bool afterValue);
    void notify(const QString& text);
    bool cutIn(const QString& text);
    QWidget* addNotice(QWidget* parent, NoticeKind kind, const QString& text);

    QWidget* window;
    QWidget* noticesParent = window;
    std::deque<QPointer<QWidget>> notices; // the latest, never shown; their interfaces speak
    std::vector<Waiting> waiting;          // at most one text for each topic
    QTimer turnEnds;                       // hands the turn's texts over once it ends
    QTimer firstListens;                   // a screen reader has read the window
    QTimer stepsPause;                     // looks whether the steps have paused
    std::optional<qint64> lastStep;        // when, on msClock
    bool heardBefore = false;              // a screen reader has met the shown window
    // The screen reader follows the focused control, and says its value:
    // no urgent text has cut in since the focus moved.
    bool readerOnFocus = true;
    std::vector<Waiting> lastTurn; // the texts the last turn handed over
    QElapsedTimer lastTurnAt;
};

} // namespace vortak
