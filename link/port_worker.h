#pragma once

#include <QObject>
#include <mutex>
#include <string>

#include "link/port_session.h"

class QTimer;

namespace vortak {

// A frame a lab server asks for: it goes out as asked, after those asked
// before it, and none replaces another (each client's set is its own).
struct FrameOrder {
    bool store = false; // the store frame, else the apply frame
    ProgrammingWord word;
    quint64 ticket = 0; // the asker's, given back with how it went
};

// The window's port on a thread of its own: each request runs there to its
// end, in the order posted, and is answered by one report. Between requests
// the worker's own timer moves on the frames a stalled line held back, after
// the silence a cut frame owes. Nothing here waits on the window's thread
// except a message box, which the relay shows there.
// An apply request that a newer word replaces for as long as it waits in the
// worker's queue: a window that asks for the latest word only posts one of
// these and hands it each new word until the worker takes it. The board then
// gets, once the frame on the wire has gone out whole, the word current at
// that moment, never the words that were already stale. The requests it
// stands for are answered together. Others that post applies (each frame the
// board must get, in order) post plain apply requests instead.
class WaitingApply {
public:
    explicit WaitingApply(const ProgrammingWord& word) : word(word) {}

    // Takes the place of the word waiting; false once the worker has taken
    // it, as the newer word then needs a request of its own.
    bool replace(const ProgrammingWord& newer);

    struct Taken {
        ProgrammingWord word;
        int requests; // how many posted requests this word answers
    };
    Taken take();

private:
    std::mutex mutex; // the poster's thread replaces, the worker's takes
    ProgrammingWord word;
    int requests = 1;
    bool taken = false;
};

class PortWorker : public QObject {
    Q_OBJECT

public:
    PortWorker(SerialLibrary& port, UserMessages& messages);

    // Requests; each ends with reported().
    void startUp(const std::string& firstPort);
    void open(PortOption option, const std::string& comxText);
    void apply(const ProgrammingWord& word);
    // The waiting word, as it reads now; answers all the requests it stands for.
    void applyLatest(WaitingApply& waiting);
    void store(const ProgrammingWord& word);
    void lookAtPort();
    // The lab server's requests: the port a name gives, as vortak-cli opens
    // it; and a frame in its turn, tried once through the frame ledger (what
    // a cut frame owes and the silence after it first), never through the
    // window's outbox, whose latest word replaces the one waiting.
    void openNamed(const std::string& portName);
    // The same, unless the port is open and its device still there.
    void keepOrReopen(const std::string& portName);
    void sendInTurn(const vortak::FrameOrder& order);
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
    // How openNamed went.
    void openedNamed(bool opened, const vortak::PortReport& report);
    // How a frame of sendInTurn went: whole, or not (the report says whether
    // the port is still there).
    void sentInTurn(const vortak::FrameOrder& order, bool whole, const vortak::PortReport& report);

private:
    void moveFramesOn();
    void answer(int requests = 1);

    SerialLibrary& port;
    PortSession session;
    QTimer* retry; // moves the frames on once the line takes bytes again
    int requestsDone = 0;
};

} // namespace vortak
