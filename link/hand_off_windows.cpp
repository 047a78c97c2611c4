#include "link/hand_off_windows.h"

#include <atomic>

#include "link/record_file_windows.h"

namespace vortak {

// The layout in the file. A program of another version finds another mark
// and takes the slot for empty.
struct HandOffFile::Slot {
    std::uint32_t mark;
    std::uint8_t frame[4];
    std::int32_t sent;
    native::WriteEnd end;
};

namespace {

constexpr std::uint32_t armedMark = 0x31484f56; // "VOH1"

// Stores the program makes into the slot must reach it in the order written:
// a program stopped between two of them leaves a slot that says no more than
// what is true.
void inOrder() { std::atomic_thread_fence(std::memory_order_seq_cst); }

} // namespace

HandOffFile::HandOffFile(const std::wstring& path) : path(path)
{
    const OpenedRecord opened = openRecord(path);
    if (opened.file == INVALID_HANDLE_VALUE)
        return;
    file = opened.file;
    mapping = ::CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, sizeof(Slot), nullptr);
    if (mapping)
        slot = static_cast<Slot*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Slot)));
}

HandOffFile::~HandOffFile()
{
    // A write still pending writes its end here later: the view stays with it.
    if (slot && HasOverlappedIoCompleted(&slot->end.overlapped))
        ::UnmapViewOfFile(slot);
    if (mapping)
        ::CloseHandle(mapping);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
}

std::optional<HandOffFile::InFlight> HandOffFile::leftInFlight() const
{
    if (!slot || slot->mark != armedMark || slot->sent < 1 || slot->sent > 4)
        return std::nullopt;
    InFlight inFlight;
    for (std::size_t i = 0; i < 4; ++i)
        inFlight.taken.frame[i] = slot->frame[i];
    inFlight.taken.sent = slot->sent;
    inFlight.taken.settled = false;
    const OVERLAPPED& end = slot->end.overlapped;
    inFlight.completed = end.Internal == 0 && end.InternalHigh == 1; // STATUS_SUCCESS, one byte
    return inFlight;
}

native::WriteEnd* HandOffFile::arm(const FrameDebt& taken)
{
    if (!slot)
        return nullptr;
    slot->mark = 0;
    inOrder();
    for (std::size_t i = 0; i < 4; ++i)
        slot->frame[i] = taken.frame[i];
    slot->sent = taken.sent;
    slot->end.overlapped = OVERLAPPED{};
    slot->end.overlapped.Internal = STATUS_PENDING;
    inOrder();
    slot->mark = armedMark;
    inOrder();
    return &slot->end;
}

void HandOffFile::disarm(const FrameDebt& recorded)
{
    if (!slot || slot->mark != armedMark)
        return;
    const bool same = slot->sent == recorded.sent && !recorded.settled &&
                      std::equal(recorded.frame.begin(), recorded.frame.end(), slot->frame);
    if (!same) {
        slot->mark = 0;
        inOrder();
    }
}

void HandOffFile::remove()
{
    if (file == INVALID_HANDLE_VALUE)
        return;
    if (slot && HasOverlappedIoCompleted(&slot->end.overlapped)) {
        ::UnmapViewOfFile(slot);
        slot = nullptr;
        ::CloseHandle(mapping);
        mapping = nullptr;
        ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        ::DeleteFileW(path.c_str());
    }
}

} // namespace vortak
