#include "link/hand_off_windows.h"

#include <algorithm>
#include <atomic>

#include "link/record_file_windows.h"

namespace vortak {

// The layout in the file. A program of another version finds another mark
// and takes the slot for empty.
struct HandOffFile::Slot {
    std::uint32_t mark;
    std::uint8_t frame[4];
    std::int16_t from;
    std::int16_t length;
    native::WriteEnd end;
};

namespace {

constexpr std::uint32_t armedMark = 0x32484f56; // "VOH2"

// The write's status before it is issued: WriteFile sets it to
// STATUS_PENDING as it takes the write, before the driver sees a byte, and
// the system never ends a write with a status of the customer range
// (bit 29), as this one is.
constexpr ULONG notIssued = 0x20564f48;

// The status as the system wrote it: only its 32 bits (IO_STATUS_BLOCK's
// Status shares the field with a pointer).
ULONG statusOf(const OVERLAPPED& overlapped)
{
    return static_cast<ULONG>(*static_cast<const volatile ULONG_PTR*>(&overlapped.Internal));
}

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

std::optional<WriteLeft> HandOffFile::leftInFlight() const
{
    if (!slot || slot->mark != armedMark)
        return std::nullopt;
    WriteLeft left;
    for (std::size_t i = 0; i < 4; ++i)
        left.handOff.frame[i] = slot->frame[i];
    left.handOff.from = slot->from;
    left.handOff.length = slot->length;
    const ULONG status = statusOf(slot->end.overlapped);
    left.stage = status == notIssued        ? WriteStage::NotIssued
                 : status == STATUS_PENDING ? WriteStage::InProgress
                                            : WriteStage::Ended;
    left.taken = static_cast<int>(std::min<ULONG_PTR>(slot->end.overlapped.InternalHigh, 4));
    return left;
}

native::WriteEnd* HandOffFile::arm(const HandOff& handOff)
{
    if (!slot)
        return nullptr;
    slot->mark = 0;
    inOrder();
    for (std::size_t i = 0; i < 4; ++i)
        slot->frame[i] = handOff.frame[i];
    slot->from = static_cast<std::int16_t>(handOff.from);
    slot->length = static_cast<std::int16_t>(handOff.length);
    slot->end.overlapped = OVERLAPPED{};
    slot->end.overlapped.Internal = notIssued;
    inOrder();
    slot->mark = armedMark;
    inOrder();
    return &slot->end;
}

void HandOffFile::disarm(const FrameDebt& recorded)
{
    if (!slot || slot->mark != armedMark)
        return;
    HandOff armed;
    for (std::size_t i = 0; i < 4; ++i)
        armed.frame[i] = slot->frame[i];
    armed.from = slot->from;
    armed.length = slot->length;
    const bool movedOn =
        !recorded.settled && recorded.frame == armed.frame && recorded.sent > armed.from;
    if (!movedOn && !handsOnFrom(recorded, armed)) {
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
