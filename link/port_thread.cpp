/*
 * Runs the port's worker on a thread with its own event loop, to which post queues requests; the
 * destructor queues the last one.
 */
#include "link/port_thread.h"

#include <QDeadlineTimer>
#include <QThread>

namespace vortak {

namespace {

// Longer than an opening or a byte's time-out usually takes.
constexpr int longestWaitForTheEndMs = 3000;

} // namespace

PortThread::PortThread(SerialLibrary& port, UserMessages& messages)
    : thread(new QThread), portWorker(new PortWorker(port, messages))
{
    thread->setObjectName("port");
    portWorker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, portWorker, &QObject::deleteLater);
    thread->start();
}

PortThread::~PortThread()
{
    post([](PortWorker& worker) {
        worker.letGo();
        QThread::currentThread()->quit();
    });
    // Deleting a QThread that still runs aborts the program, so one that misses the limit stays
    // undeleted.
    if (thread->wait(QDeadlineTimer(longestWaitForTheEndMs)))
        delete thread;
}

void PortThread::post(std::function<void(PortWorker&)> request)
{
    // Queued even for a caller on the port's own thread, where the request then waits until the
    // running one returns.
    QMetaObject::invokeMethod(
        portWorker, [worker = portWorker, request = std::move(request)] { request(*worker); },
        Qt::QueuedConnection);
}

} // namespace vortak
