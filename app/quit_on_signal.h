#pragma once

#include <functional>

class QObject;

namespace vortak {

// Runs onSignal from the event loop, once, when SIGINT or SIGTERM arrives (on
// Windows: Ctrl+C, Ctrl+Break or the console closed), so that the program
// can end as closing the window does and release the port, and its lock with
// it, also when it is stopped from a terminal or a script. Any event loop
// serves, a message box's too. The window and vortak-scpi link it
// (vortak_quit_on_signal).
void onTerminationSignal(QObject* owner, std::function<void()> onSignal);

} // namespace vortak
