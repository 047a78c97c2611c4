#include "link/device_claim.h"

#include <QString>

#include "link/device_commands.h"
#include "link/frame_record.h"
#include "link/hand_off_windows.h"
#include "link/record_file_windows.h"
#include "link/record_notes.h"

namespace vortak {

namespace {

std::string contentsOf(HANDLE file)
{
    char text[512];
    DWORD got = 0;
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return ::ReadFile(file, text, sizeof text, &got, nullptr) ? std::string(text, got)
                                                              : std::string();
}

// The board's lock, its record and its hand-off file, in
// %ProgramData%\Vortak, for as long as the port is open. Windows deletes the
// lock when the program ends, however it ends; the record stays until a
// frame goes out whole.
class RecordFile final : public DeviceClaim {
public:
    RecordFile(HANDLE lock, std::wstring path, const std::wstring& handOffPath, std::string board)
        : lock(lock), path(std::move(path)), board(std::move(board)), handOff(handOffPath)
    {
    }
    ~RecordFile() override
    {
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            if (kept.clear()) { // while the lock is still held
                handOff.remove();
                ::DeleteFileW(path.c_str());
            }
        }
        ::CloseHandle(lock);
    }

    FrameDebt debt() const override { return kept; }
    bool strangersFrame() const override { return stranger && !kept.clear(); }

    native::WriteEnd* beforeHandOff(const HandOff& next) override
    {
        return file != INVALID_HANDLE_VALUE ? handOff.arm(next) : nullptr;
    }

    // A write per byte, no flush to the disk: the record must outlive the
    // program, not the machine.
    void record(const FrameDebt& debt) override
    {
        kept = debt;
        if (file == INVALID_HANDLE_VALUE)
            return;
        handOff.disarm(debt);
        if (debt.clear()) {
            empty();
            return;
        }
        const std::string text = recordText(board, debt); // a fixed length: written in place
        DWORD written = 0;
        ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    // Takes the record over from an earlier program; returns what to tell the user.
    std::string takeOver()
    {
        const std::string shown = narrowPath(path);
        const OpenedRecord opened = openRecord(path);
        if (!opened.untrusted.empty())
            return leaveUnpaid(opened.untrusted);
        if (opened.file == INVALID_HANDLE_VALUE) {
            // A record may be there that cannot be read: its debt is unknown, not clear.
            kept = silenceOwed;
            stranger = true;
            return "cannot read or keep the record of frames in " + shown + " (" + opened.unkept +
                   "); a cut frame will not outlive this program; " + silenceFirstNote();
        }
        file = opened.file;
        const ReadRecord found = readRecordText(contentsOf(file), board);
        const Takeover taken = takeOverRecord(found, shown);
        kept = taken.kept;
        stranger = taken.stranger;
        if (taken.emptied) {
            empty();
            return taken.note;
        }
        if (const auto left = handOff.leftInFlight()) {
            const FrameDebt settled = withWriteInFlight(kept, *left);
            if (settled != kept)
                record(settled);
        }
        return debtFoundNote(kept);
    }

private:
    void empty()
    {
        ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file);
    }

    std::string leaveUnpaid(const std::string& why)
    {
        kept = silenceOwed;
        stranger = true;
        return leftUnpaidNote(narrowPath(path), why);
    }

    HANDLE lock;                        // held while the port is open
    HANDLE file = INVALID_HANDLE_VALUE; // the record; invalid when kept in memory only
    std::wstring path;
    std::string board;
    HandOffFile handOff;
    FrameDebt kept;
    bool stranger = false; // what was found there could not be believed
};

// Without the shared folder the record lives as long as the program.
class ClaimInMemory final : public DeviceClaim {
public:
    FrameDebt debt() const override { return kept; }
    void record(const FrameDebt& debt) override { kept = debt; }

private:
    FrameDebt kept;
};

std::wstring boardFile(const std::wstring& folder, const std::string& board,
                       const wchar_t* extension)
{
    return folder + L"\\board-" + QString::fromStdString(board).toStdWString() + extension;
}

std::wstring recordPathFor(const std::wstring& folder, const std::string& board)
{
    return boardFile(folder, board, L".record");
}

} // namespace

// Windows itself refuses a second opening of a COM port, but another name of
// the same board (a virtual port's second name, a driver that shares) may
// not be refused: the lock is Vortak's own, per board.
Claimed claimDevice(const std::string& devicePath)
{
    const std::wstring folder = recordFolder();
    if (folder.empty())
        return {std::make_unique<ClaimInMemory>(),
                {},
                "no folder for the record of frames (%ProgramData%\\Vortak); a cut frame will not "
                "outlive this program"};
    const std::string board = boardIdentity(devicePath);
    const PortLock lock = lockBoard(folder, board);
    if (!lock.holder.empty())
        return {nullptr, {PortFault::InUse, FaultCase::Plain, {}, lock.holder}, {}};
    if (lock.file == INVALID_HANDLE_VALUE)
        return {std::make_unique<ClaimInMemory>(),
                {},
                "cannot lock the board in " + narrowPath(folder) + " (" + lock.unkept +
                    "); a cut frame will not outlive this program"};
    auto claim = std::make_unique<RecordFile>(lock.file, recordPathFor(folder, board),
                                              boardFile(folder, board, L".handoff"), board);
    std::string notes = claim->takeOver();
    return {std::move(claim), {}, notes};
}

std::string frameRecordPath(const std::string& devicePath)
{
    const std::wstring folder = recordFolder();
    return folder.empty() ? std::string()
                          : narrowPath(recordPathFor(folder, boardIdentity(devicePath)));
}

std::string frameRecordBoard(const std::string& devicePath) { return boardIdentity(devicePath); }

} // namespace vortak
