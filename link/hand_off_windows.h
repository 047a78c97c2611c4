#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <windows.h>

#include "link/serial_library.h"

namespace vortak {

namespace native {
// The system's record of one byte's write: it fills in the status and the
// count as the write ends, wherever the record lies.
struct WriteEnd {
    OVERLAPPED overlapped;
};
} // namespace native

// The board's hand-off file, beside its record ("board-COM1.handoff"): the
// write of the byte in flight, mapped into memory, so that the system
// writes the write's end into the file itself as the driver takes the byte.
// A program killed before its record says so leaves here what settles it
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

    // The write an earlier program left in flight: what its record was about
    // to become, and whether the driver took the byte.
    struct InFlight {
        FrameDebt taken;
        bool completed = false;
    };
    std::optional<InFlight> leftInFlight() const;

    // Marks the write that makes the record `taken` as begun; returns where
    // the system is to write its end.
    native::WriteEnd* arm(const FrameDebt& taken);
    // No write is in flight towards anything but `recorded`.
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
