#pragma once

class QObject;

namespace vortak {

// Makes SIGINT and SIGTERM end the event loop as closing the window does, so
// that the port is released, and its lock with it, also when the program is
// stopped from a terminal or a script.
void quitOnTerminationSignals(QObject* owner);

} // namespace vortak
