#pragma once

#include "link/serial_library.h"
#include "plan/programming_word.h"

namespace vortak {

// The two frames the board takes: a command byte, then the programming word.
// Nothing comes back. A frame goes out whole or is cut short at the first
// byte that does not go out (the line stalled or the port went away): the
// board must never take the rest of a frame as the start of another. Each
// returns false when its frame was cut short; with no port open the bytes go
// nowhere and the frame counts as whole.

// "A" and the word, each byte followed by a 2 ms pause: the synthesizer takes
// the word at once.
bool sendApply(SerialLibrary& port, const ProgrammingWord& word);

// "B" and the word, back to back: the board stores the word in its EEPROM.
bool sendStore(SerialLibrary& port, const ProgrammingWord& word);

} // namespace vortak
