#pragma once

#include <string>

#include "link/serial_library.h"

// What a program makes of the frame record an earlier one left, and what the
// user is told of it: one rule for every platform.
namespace vortak {

struct ReadRecord;

// What a record that cannot be believed leaves owed: no bytes, but the
// silence that drops whatever another program's frame began.
inline constexpr FrameDebt silenceOwed{{}, 4, false};

// What the record found is worth to the board being opened.
struct Takeover {
    FrameDebt kept;        // what the board is owed from now on
    bool stranger = false; // the silence is owed for a frame nobody can vouch for
    bool emptied = false;  // the file's text is not to be kept
    std::string note;      // what to tell the user; empty when nothing was owed
};

// A record owing the board something is paid; one that cannot be believed,
// or that names another board (which can no longer be at the place the
// record is kept for), is emptied, unpaid, and the silence goes first.
Takeover takeOverRecord(const ReadRecord& read, const std::string& shownPath);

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
