#pragma once

#include <chrono>

#include "link/frame_ledger.h"
#include "link/serial_library.h"
#include "plan/programming_word.h"

namespace vortak {

// The two frames the board takes: a command byte, then the programming word.
// Nothing comes back. They go out through the frame ledger (frame_ledger.h),
// which finishes a frame cut short and keeps the silence after it.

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
