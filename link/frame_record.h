#pragma once

#include <string>
#include <string_view>

#include "link/serial_library.h"

// The text of the record kept beside a device's lock: the device it belongs
// to and how far the last frame begun on it went. A fixed length, so that
// each byte's progress rewrites it in place.
namespace vortak {

// "vortak frame record\ndevice 136:3\nframe 065 056 006 003\nsent 2\nsettled 0\n"
std::string recordText(std::string_view device, const FrameDebt& debt);

struct ReadRecord {
    FrameDebt debt;
    std::string problem; // why the text cannot be trusted; empty when it can
};

// An empty text is a clear record. Any text that is not a record of the
// given device, word for word, is not trusted.
ReadRecord readRecordText(std::string_view text, std::string_view device);

// "the last 2 bytes of the apply frame 65 56 6 3"
std::string owedBytesText(const FrameDebt& debt);

} // namespace vortak
