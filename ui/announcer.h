#pragma once

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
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
// never holds them back: whatever a turn brings goes to it at the end of that
// turn. A turn with an urgent text cuts in on what it is saying (cutInWith);
// the others wait for the user's next key, which cuts it too. None is spoken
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

    // The notices go inside the window's status bar: Orca then speaks their
    // words alone, without the role name "notification" before them.
    void placeNoticesIn(QWidget* statusBar) { noticesParent = statusBar; }
    bool busy() const { return !waiting.empty(); } // a text is not yet given to the screen reader
    bool waits(Topic topic) const; // a text of the topic is not yet given, or is carried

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
    bool heardBefore = false;              // a screen reader has met the shown window
    // The screen reader follows the focused control, and says its value:
    // no urgent text has cut in since the focus moved.
    bool readerOnFocus = true;
    std::vector<Waiting> lastTurn; // the texts the last turn handed over
    QElapsedTimer lastTurnAt;
};

} // namespace vortak
