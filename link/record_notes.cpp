/*
 * Puts into words what an earlier program's record means for the next opening of a board.
 * takeOverRecord turns the verdict on a record into the debt to take over and a note for the user,
 * and the other functions build such notes from the debt's state. Only values and text are
 * returned: no file is removed and no byte sent here.
 */
#include "link/record_notes.h"

#include "link/frame_doubt.h"
#include "link/frame_ledger.h"
#include "link/frame_record.h"

namespace vortak {

namespace {

std::string silenceMs() { return std::to_string(settleTime.count()) + " ms of silence"; }

std::string frameText(const FrameDebt& debt)
{
    const auto& f = debt.frame;
    // The bytes are shown as decimal numbers, so 'A', 1, 2, 3 reads "apply frame 65 1 2 3".
    return std::string(f[0] == 'A' ? "apply" : "store") + " frame " + std::to_string(f[0]) + " " +
           std::to_string(f[1]) + " " + std::to_string(f[2]) + " " + std::to_string(f[3]);
}

// A frame in doubt: what is sent to settle it, and what the board may have
// done that nobody asked for.
std::string doubtNote(const FrameDebt& found)
{
    if (found.whole)
        return "in doubt: an earlier run was ended while handing the " + frameText(found) +
               " to the driver in one write, so the board has all of it or none (it " +
               (found.frame[0] == 'B' ? "stored" : "applied") +
               " that word or not); nothing more of it goes out, then " + silenceMs();
    const DoubtPayment payment = doubtPayment(found);
    std::string bytes;
    for (const std::uint8_t byte : payment.bytes)
        bytes += (bytes.empty() ? "" : " ") + std::to_string(byte);
    // The bytes before the doubtful one are already counted in sent, so with sent at 2 the note
    // names byte 3.
    std::string note = "in doubt: an earlier run was ended while handing byte " +
                       std::to_string(found.sent + 1) + " of the " + frameText(found) +
                       " to the driver, so the board may or may not have it; " + bytes +
                       " go out, which end that frame either way, then " + silenceMs();
    if (payment.wordsNobodySent > 0)
        note += "; the board may have acted on " +
                std::string(payment.mayStoreOne ? "(even stored) " : "") + "a word nobody sent";
    if (payment.mayLeaveFrame)
        note += ", and a board that reads three bytes after a command whatever they are may "
                "take the next frame out of step";
    return note;
}

} // namespace

std::string debtFoundNote(const FrameDebt& found)
{
    // Tested first so that a frame caught in the middle of a hand-off is told as in doubt, not as
    // a plain cut with a known number of bytes missing.
    if (found.handing)
        return doubtNote(found);
    if (found.owesBytes())
        return "an earlier run cut a frame short; " + owedBytesText(found) +
               " go out first, then " + silenceMs();
    // No bytes are owed here, yet the record is not clear: only the silence remains to be kept.
    if (!found.clear())
        return "an earlier run cut a frame short; " + silenceMs() + " go first";
    return {};
}

std::string leftUnpaidNote(const std::string& path, const std::string& why)
{
    return "left " + path + " as it is, unpaid: " + why + "; " + silenceFirstNote();
}

std::string removedUnpaidNote(const std::string& path, const std::string& why)
{
    return "removed " + path + " unpaid: " + why + "; " + silenceFirstNote();
}

std::string silenceFirstNote()
{
    return "the board may still hold part of another program's frame, so " + silenceMs() +
           " go first";
}

Takeover takeOverRecord(const ReadRecord& read, const std::string& shownPath)
{
    switch (read.verdict) {
    case RecordVerdict::Clear:
        return {};
    case RecordVerdict::Owes:
        return {read.debt, false, false, debtFoundNote(read.debt)};
    case RecordVerdict::OtherBoard:
    case RecordVerdict::Untrusted:
        break;
    }
    // The debt that was read is dropped, since its bytes may not match what this board holds. Only
    // the silence is owed, and a verdict not handled above would end here too.
    return {silenceOwed, true, true, removedUnpaidNote(shownPath, read.problem)};
}

} // namespace vortak
