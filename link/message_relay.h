#pragma once

#include <QObject>
#include <condition_variable>
#include <mutex>

#include "link/port_selection.h"

namespace vortak {

// Shows the port thread's messages on the window's thread, where boxes can
// be shown, and holds the port thread until the box is closed, so that what
// follows a failed opening still comes after its box. Made on the window's
// thread.
class MessageRelay final : public QObject, public UserMessages {
public:
    explicit MessageRelay(UserMessages& shown) : shown(shown) {}

    // Returns once the message has been shown and closed on the window's
    // thread, or at once after close().
    void show(std::optional<PortOption> option, const std::vector<PortStatus>& failed) override;
    // The window is going: no message waits any more, and none is shown.
    void close();

private:
    UserMessages& shown;
    std::mutex mutex;
    std::condition_variable closedBox;
    bool closed = false;
};

} // namespace vortak
