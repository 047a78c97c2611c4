#pragma once

#include <memory>
#include <string>

#include "link/frame_ledger.h"
#include "link/serial_library.h"

namespace vortak {

namespace native {
struct WriteEnd;
}

// What a program holds on a device while its port is open: a lock that holds
// across every name and every node of the device, and the record of the last
// frame begun on the board behind it. On Linux the record is a small file
// named by the device's number (record_place_unix.h) that names the board
// (board_identity_linux.h), so that the next program to open the same board,
// under any name, pays what this one owed, and a new board at that number
// is not paid it.
class DeviceClaim : public FrameStore {
public:
    // Called before the record says the hand-off is being made, and before
    // it is: where its write writes its end, so that a program killed at
    // any point of it leaves the right debt behind, or one in doubt only
    // while the system had the write; null where nothing outlives the
    // program.
    virtual native::WriteEnd* beforeHandOff(const HandOff& /*handOff*/) { return nullptr; }

    // A record was found that could not be believed, and the silence it
    // calls for has not yet been kept: the board may still hold part of
    // another program's frame.
    virtual bool strangersFrame() const { return false; }
};

struct Claimed {
    std::unique_ptr<DeviceClaim> claim; // null when the device cannot be claimed
    PortProblem problem;                // why: held by another program, not a terminal, ...
    std::string notes;                  // lines to tell the user: a record found, or not kept
};

// Claims the device at the path before anything touches its line settings:
// on Linux it is opened on its own descriptor and locked (flock, as picocom
// and others lock it), then checked to be a terminal. Nothing is configured.
Claimed claimDevice(const std::string& devicePath);

// Where the record of the device a path leads to is kept; empty where it is
// kept in memory only.
std::string frameRecordPath(const std::string& devicePath);

// What that record names the board by: on Linux its number, USB ids and
// node's birth ("136:3@1767525062.798590941"), on Windows its USB ids or
// port; empty where the device cannot be looked at.
std::string frameRecordBoard(const std::string& devicePath);

} // namespace vortak
