#pragma once

#include <chrono>

#include "link/serial_library.h"
#include "plan/programming_word.h"

namespace vortak {

// The two frames the board takes: a command byte, then the programming word.
// Nothing comes back, and the board's firmware is unknown: it may read the
// three bytes after a command whatever they are, or drop an unfinished frame
// after a time-out. So the board must never act on a word nobody sent:
// - a frame once begun is finished: the bytes of a frame cut short (a byte
//   given up on a stalled line, or a gap within the frame long enough for a
//   board to have dropped its beginning) are owed, and go out before
//   anything else, as soon as the line takes them;
// - then the line stays silent for settleTime, longer than a board's frame
//   time-out, so that whatever the late bytes began is dropped;
// - only then does the next frame go out, whole.
// The owed bytes are kept by the serial library (SerialLibrary::frameDebt),
// so that they outlive the program. A port lost is not a cut: its debt goes
// with it.

// Longer than the frame time-out of any board this talks to (the
// simulator's is 500 ms).
constexpr std::chrono::milliseconds settleTime{600};

// A gap between two bytes of one frame beyond this counts as a cut: the
// program was stopped or the machine suspended, and a board may have dropped
// the frame's beginning. The gap is timed from the return of the byte before,
// and for a frame's first byte from its hand-off to the driver, so a stop
// while any byte is transmitted is caught. A running program takes at most a
// byte's time-out (300 ms) between two bytes; the simulator drops a frame
// after 500 ms.
constexpr std::chrono::milliseconds longestGapInFrame{400};

// Each returns true when its frame went out whole: after the debt of an
// earlier cut frame was paid and the line settled (DELAY settleTime). False
// when the debt could not be paid (one attempt: the first owed byte given up
// ends it) or the frame was cut; the debt is then recorded. With no port open
// the bytes go nowhere and the frame counts as whole.

// "A" and the word, each byte followed by a 2 ms pause: the synthesizer takes
// the word at once.
bool sendApply(SerialLibrary& port, const ProgrammingWord& word);

// "B" and the word, back to back: the board stores the word in its EEPROM.
bool sendStore(SerialLibrary& port, const ProgrammingWord& word);

// The parts of the above, for a caller that lets the line settle without
// blocking (the window):

// Sends the bytes owed of a cut frame, one attempt; true when they all went
// out (a silence may still be owed), or none was owed.
bool payDebt(SerialLibrary& port);
// True when owed bytes went out and the line must now stay silent for
// settleTime before the next frame.
bool mustSettle(SerialLibrary& port);
// The caller kept the line silent for settleTime.
void lineSettled(SerialLibrary& port);

} // namespace vortak
