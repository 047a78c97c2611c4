#include "link/device_commands.h"

#include <array>

namespace vortak {

namespace {

constexpr std::int16_t applyCommand = 'A';
constexpr std::int16_t storeCommand = 'B';
constexpr double pauseAfterEachByteMs = 2;

std::array<std::int16_t, 4> frame(std::int16_t command, const ProgrammingWord& word)
{
    return {command, word.Byte1, word.Byte2, word.Byte3};
}

bool wentOut(ByteOutcome outcome)
{
    return outcome == ByteOutcome::Sent || outcome == ByteOutcome::NoPort;
}

} // namespace

bool sendApply(SerialLibrary& port, const ProgrammingWord& word)
{
    for (const std::int16_t byte : frame(applyCommand, word)) {
        if (!wentOut(port.SENDBYTE(byte)))
            return false;
        port.DELAY(pauseAfterEachByteMs);
    }
    return true;
}

bool sendStore(SerialLibrary& port, const ProgrammingWord& word)
{
    for (const std::int16_t byte : frame(storeCommand, word))
        if (!wentOut(port.SENDBYTE(byte)))
            return false;
    return true;
}

} // namespace vortak
