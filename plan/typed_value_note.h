#pragma once

#include <string>
#include <string_view>

namespace vortak {

// What "set" read from the typed text and what it set, said whenever a reader
// of the box would expect otherwise: text after the number was ignored (a
// trailing "kHz" is what the box asks for), or the frequency was rounded to
// the 20 kHz grid or bounded. Empty when the frequency set is the number typed.
//   "15 MHz"  gives  read 15 from "15 MHz"; set 2000 kHz, the lowest
//   "15030"   gives  read 15030; set 15040 kHz, the nearest on the 20 kHz grid
std::string typedValueNote(std::string_view typed);

} // namespace vortak
