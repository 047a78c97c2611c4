#pragma once

#include <functional>

#include "link/port_worker.h"

class QThread;

namespace vortak {

// The thread that owns the port, and its worker. Requests are posted and run
// there in order; the worker's signals reach the poster's thread queued.
class PortThread {
public:
    // messages are called on the port's thread: a MessageRelay for a window.
    PortThread(SerialLibrary& port, UserMessages& messages);
    // Closes the port on its thread and waits for the thread to end, for a
    // few seconds at most: a driver that never returns is left to the ending
    // program.
    ~PortThread();
    PortThread(const PortThread&) = delete;
    PortThread& operator=(const PortThread&) = delete;

    PortWorker* worker() const { return portWorker; }
    void post(std::function<void(PortWorker&)> request);

private:
    QThread* thread;
    PortWorker* portWorker;
};

} // namespace vortak
