/*
 * Words the notes on a record taken over, paid or not. Each note that announces a silence takes
 * its length from settleTime through silenceMs, so the text follows the pause.
 */
#include "link/record_notes.h"

#include "link/frame_ledger.h"
#include "link/frame_record.h"

namespace vortak {

namespace {

std::string silenceMs() { return std::to_string(settleTime.count()) + " ms of silence"; }

} // namespace

std::string debtFoundNote(const FrameDebt& found)
{
    if (found.owesBytes())
        return "an earlier run cut a frame short; " + owedBytesText(found) +
               " go out first, then " + silenceMs();
    // With no bytes owed, a record is still not clear when the whole frame went out but its
    // silence did not: sent is 4 and settled is false.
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

} // namespace vortak
