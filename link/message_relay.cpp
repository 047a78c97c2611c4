/*
 * Runs a message on the relay's own thread while the caller waits; one mutex guards both flags
 * that can end the wait, done and closed.
 */
#include "link/message_relay.h"

#include <QThread>
#include <memory>

namespace vortak {

void MessageRelay::show(std::optional<PortOption> option, const std::vector<PortStatus>& failed)
{
    // Waiting here would block the very thread that has to run the queued call.
    if (QThread::currentThread() == thread()) {
        shown.show(option, failed);
        return;
    }
    auto done = std::make_shared<bool>(false); // outlives this call when the relay closes first
    std::unique_lock lock(mutex);
    if (closed)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, done, option, failed] {
            // The lock ends with this check, so close() can get in while the message is showing.
            if (std::lock_guard lock(mutex); closed)
                return;
            shown.show(option, failed);
            std::lock_guard lock(mutex);
            *done = true;
            closedBox.notify_all();
        },
        Qt::QueuedConnection);
    closedBox.wait(lock, [&] { return *done || closed; });
}

void MessageRelay::close()
{
    std::lock_guard lock(mutex);
    closed = true;
    closedBox.notify_all();
}

} // namespace vortak
