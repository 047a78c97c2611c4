#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace vortak {

// Registers the window's own accessible interfaces, once: the window as a
// frame with its title, the slider's value in kHz, the text boxes read whole,
// the port line as its status bar, and the notice that announcements speak
// through.
void installAccessibleInterfaces();

// What an announcement is about. A text waiting to be spoken gives way only
// to a newer one about the same thing, which the window now shows instead.
enum class Topic { Output, Port, Entry, Sent };

// Makes a screen reader speak each text once, as a notification, wherever
// the focus is: what the chip now makes, a port opened, lost or stalled,
// what "set" read, and a frame sent on request.
//
// Announcements queue: a screen reader cuts off what it is saying for each
// new notification and never tells when it has finished, so each text has
// its own notice, and the next one waits until the previous one has had the
// time to be spoken (paced by its length). None is spoken before a screen
// reader listens: the first wait for the accessibility bus, which comes up
// after the window is shown, and for the screen reader's reading of the
// window and its focus.
class Announcer : public QObject, private QAccessible::ActivationObserver {
public:
    explicit Announcer(QWidget* window);
    ~Announcer() override;

    void announce(Topic topic, const QString& text);
    bool busy() const
    {
        return speaking.isActive() || !waiting.empty();
    } // a text is still being spoken or waits

    // Hears each announcement as it is given to the screen reader: what a
    // test listens with where no screen reader's bus is, as on the offscreen
    // platform. Its presence counts as a listener.
    std::function<void(const QString&)> alsoTell;

    // The time a text is given to be spoken; tests shorten it.
    int msPerCharacter = 70;
    int msBeforeFirst = 3000; // a screen reader first reads the window and its focus

private:
    struct Waiting {
        Topic topic;
        QString text;
    };

    void accessibilityActiveChanged(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void startListening();
    bool listened() const;
    void speakNext();
    void post(const QString& text);

    QWidget* window;
    QPointer<QWidget> notice; // never shown; only its accessible interface speaks
    std::deque<Waiting> waiting;
    QTimer speaking;          // runs while the last notice is being spoken
    bool heardBefore = false; // a screen reader has met the shown window
};

} // namespace vortak
