#pragma once

#include <QObject>
#include <string>

#include "link/port_session.h"

class QTimer;

namespace vortak {

// The window's port on a thread of its own: each request runs there to its
// end, in the order posted, and is answered by one report. Between requests
// the worker's own timer moves on the frames a stalled line held back, after
// the silence a cut frame owes. Nothing here waits on the window's thread
// except a message box, which the relay shows there.
class PortWorker : public QObject {
    Q_OBJECT

public:
    PortWorker(SerialLibrary& port, UserMessages& messages);

    // Requests; each ends with reported().
    void startUp(const std::string& firstPort);
    void open(PortOption option, const std::string& comxText);
    void apply(const ProgrammingWord& word);
    void store(const ProgrammingWord& word);
    void lookAtPort();
    // Closes the port; the last call on the worker's thread.
    void letGo();

signals:
    // requestsDone: how many requests have been answered, this one included.
    void reported(const vortak::PortReport& report, int requestsDone);
    // The apply request's frame went out, or waits in the outbox.
    void applied(const vortak::ProgrammingWord& word);
    // Start-up fell back to COM2: the window selects its option.
    void com2Selected();
    void startedUp();

private:
    void moveFramesOn();
    void answer();

    PortSession session;
    QTimer* retry; // moves the frames on once the line takes bytes again
    int requestsDone = 0;
};

} // namespace vortak
