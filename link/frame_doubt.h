#pragma once

#include <cstdint>
#include <vector>

#include "link/serial_library.h"

// A frame whose byte was being handed to the driver when its program was
// killed: the board has that byte or not, and nothing can ask it. The bytes
// that settle it are chosen from what the two firmwares would make of each
// case, so that the board is between frames either way before the next
// program's own frame.
namespace vortak {

// What settles a frame in doubt (FrameDebt::handing): the bytes to send,
// and what a board may then have done that nobody asked for.
struct DoubtPayment {
    std::vector<std::uint8_t> bytes;
    bool assumesTaken = false;  // the bytes go on from the one in doubt's successor
    int wordsNobodySent = 0;    // at most, over both cases and both firmwares
    bool mayStoreOne = false;   // one of those words may be stored, not only applied
    bool mayLeaveFrame = false; // a board of plain firmware may end inside a frame
};

// Of the frame's bytes after the one in doubt, or from it, or none of
// them, followed by up to three zero bytes (no command), the sending that
// leaves a board of either firmware between frames in both cases, whether
// the byte in doubt reached it or not, and acts on the fewest words nobody
// sent: stored ones weigh most. An apply frame's doubt then acts on at most
// one word nobody sent, never a stored one. A board that drops an unfinished frame may have dropped the
// frame's beginning already (the next program came later than its
// time-out) or not.
// Nothing for a frame not in doubt, nor for one handed over whole in one
// write: the board has all of it or none, and is between frames either way.
DoubtPayment doubtPayment(const FrameDebt& debt);

} // namespace vortak
