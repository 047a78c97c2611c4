#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <windows.h>

#include "link/frame_ledger.h"

namespace vortak {

namespace native {
// The system's record of one write: it sets the status to pending as the
// write is issued, and fills in the status and the count as the write ends,
// wherever the record lies.
struct WriteEnd {
    OVERLAPPED overlapped;
};
} // namespace native

// The board's hand-off file, beside its record ("board-COM1.handoff"): the
// write in flight (one byte of an apply frame, or a store frame whole),
// mapped into memory, so that the system writes the write's end into the
// file itself as the driver takes the bytes. Armed before the record says
// "handing" and before the write is issued, it tells a program killed at
// any point apart from one killed while the system had the write
// (withWriteInFlight). Believed only under the record's own trust rule.
class HandOffFile {
public:
    // Opens or makes the file at path; unusable when it cannot be believed
    // or mapped, and then nothing is kept of a write's end.
    explicit HandOffFile(const std::wstring& path);
    ~HandOffFile();
    HandOffFile(const HandOffFile&) = delete;
    HandOffFile& operator=(const HandOffFile&) = delete;

    bool usable() const { return slot != nullptr; }

    // The write an earlier program left armed, and how far it came.
    std::optional<WriteLeft> leftInFlight() const;

    // Marks the hand-off as about to be issued; returns where the system is
    // to write its end.
    native::WriteEnd* arm(const HandOff& handOff);
    // The record now says `recorded`: a write armed that no longer moves it
    // on is forgotten.
    void disarm(const FrameDebt& recorded);
    // Removes the file (while the board's lock is still held).
    void remove();

private:
    struct Slot;

    std::wstring path;
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    Slot* slot = nullptr;
};

} // namespace vortak
