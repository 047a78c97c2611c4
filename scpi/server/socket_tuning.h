#pragma once

#include <QtGlobal>

// What keeps a lab script's small writes quick. A client such as pyvisa-py
// writes "FREQ ...\n" and then "FREQ?\n" with Nagle's algorithm on: the
// second write waits until the first is acknowledged, and a receiver that
// delays its acknowledgements holds it some 40 ms.
namespace vortak::scpi {

// Answers go out as written, not gathered (TCP_NODELAY).
void sendAtOnce(qintptr socket);
// Acknowledges what has been read now rather than later (TCP_QUICKACK where
// the system has it; it lasts only until the next delayed acknowledgement,
// so it is asked for after each read).
void acknowledgeAtOnce(qintptr socket);
// Tells the peer that nothing more comes, while what it sends is still read.
void endSending(qintptr socket);

} // namespace vortak::scpi
