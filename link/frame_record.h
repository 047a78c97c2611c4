#pragma once

#include <string>
#include <string_view>

#include "link/serial_library.h"

// The text of the record kept per board: the board's connection it belongs
// to and how far the last frame begun on it went. A fixed length, so that
// each byte's progress rewrites it in place.
namespace vortak {

// "vortak frame record\ndevice 136:3\nframe 065 056 006 003\nsent 2\nsettled 0\n";
// the last line is "handing 1" while byte `sent` is being handed over,
// "handing 4" while the whole frame is, in one write.
std::string recordText(std::string_view board, const FrameDebt& debt);

// What a record found is worth to the board it is read for.
enum class RecordVerdict {
    Clear,      // nothing is owed
    Owes,       // a frame cut short: its bytes, or the silence after them, are owed
    OtherBoard, // a record of another board's, left for that board
    Untrusted,  // no text this program writes: nothing of it is paid
};

struct ReadRecord {
    FrameDebt debt;
    std::string problem; // why the text cannot be trusted; empty when it can
    RecordVerdict verdict = RecordVerdict::Clear;
};

// An empty text is a clear record. Only a text this program writes is
// trusted: a frame of a command and a programming word, one to four of its
// bytes sent and the silence after them still owed, for the given board.
ReadRecord readRecordText(std::string_view text, std::string_view board);

// "the last 2 bytes of the apply frame 65 56 6 3"
std::string owedBytesText(const FrameDebt& debt);

} // namespace vortak
