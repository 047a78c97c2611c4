#pragma once

#include "link/serial_library.h"
#include "plan/programming_word.h"

namespace vortak {

// The two frames the board takes: a command byte, then the programming word.
// Nothing comes back; the bytes go to the library whether a port is open or not.

// "A" and the word, each byte followed by a 2 ms pause: the synthesizer takes
// the word at once.
void sendApply(SerialLibrary& port, const ProgrammingWord& word);

// "B" and the word, back to back: the board stores the word in its EEPROM.
void sendStore(SerialLibrary& port, const ProgrammingWord& word);

} // namespace vortak
