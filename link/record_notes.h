#pragma once

#include <string>

#include "link/serial_library.h"

// What the user is told when a program takes a board's frame record over
// from an earlier one, the same on every platform.
namespace vortak {

// "an earlier run cut a frame short; ..." for a record that owes the board
// something; empty for a clear one.
std::string debtFoundNote(const FrameDebt& found);

// A record that could not be believed, left in its place: "left <path> as it
// is, unpaid: <why>; ..." with the silence that goes first.
std::string leftUnpaidNote(const std::string& path, const std::string& why);

// The same, for a record emptied: "removed <path> unpaid: <why>; ...".
std::string removedUnpaidNote(const std::string& path, const std::string& why);

// "the board may still hold part of another program's frame, so 40 ms of
// silence go first".
std::string silenceFirstNote();

} // namespace vortak
