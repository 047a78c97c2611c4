#include <gtest/gtest.h>

#include "link/device_commands.h"
#include "recording_library.h"

namespace vortak {
namespace {

using Calls = std::vector<std::string>;

struct FrameRow {
    const char* shows;
    bool store;
    int giveUpAtByte;
    Calls calls;
    bool whole;
};

const FrameRow frameRows[] = {
    {"apply goes out whole, a pause after each byte",
     false,
     0,
     {"SENDBYTE 65", "DELAY 2", "SENDBYTE 56", "DELAY 2", "SENDBYTE 6", "DELAY 2", "SENDBYTE 3",
      "DELAY 2"},
     true},
    {"apply stops at the byte given up, without its pause",
     false,
     2,
     {"SENDBYTE 65", "DELAY 2", "SENDBYTE 56"},
     false},
    {"apply whose last byte is given up",
     false,
     4,
     {"SENDBYTE 65", "DELAY 2", "SENDBYTE 56", "DELAY 2", "SENDBYTE 6", "DELAY 2", "SENDBYTE 3"},
     false},
    {"store goes out whole, back to back",
     true,
     0,
     {"SENDBYTE 66", "SENDBYTE 56", "SENDBYTE 6", "SENDBYTE 3"},
     true},
    {"store stops at its first byte given up", true, 1, {"SENDBYTE 66"}, false},
};

TEST(DeviceCommands, FramesGoOutWholeOrStopAtTheByteGivenUp)
{
    for (const FrameRow& row : frameRows) {
        SCOPED_TRACE(row.shows);
        RecordingLibrary library;
        library.giveUpAtByte = row.giveUpAtByte;
        const ProgrammingWord word{56, 6, 3};
        const bool whole = row.store ? sendStore(library, word) : sendApply(library, word);
        EXPECT_EQ(library.calls, row.calls);
        EXPECT_EQ(whole, row.whole);
    }
}

} // namespace
} // namespace vortak
