#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace vortak {

// Registers the window's own accessible interfaces, once: the window as a
// frame with its title, the slider's value in kHz, the text boxes read whole,
// and the notice that announcements speak through.
void installAccessibleInterfaces();

// Makes a screen reader speak a text once, as a notification, wherever the
// focus is: how the window tells what the chip now makes, a port opened,
// lost or stalled, and what "set" read.
class Announcer {
public:
    explicit Announcer(QWidget* window);
    void announce(const QString& text);

    // Hears each announcement too: what a test listens with where no screen
    // reader's bus is, as on the offscreen platform.
    std::function<void(const QString&)> alsoTell;

private:
    QWidget* window;
    QPointer<QWidget> notice; // never shown; only its accessible interface speaks
};

} // namespace vortak
