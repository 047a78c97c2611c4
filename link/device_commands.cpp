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

} // namespace

void sendApply(SerialLibrary& port, const ProgrammingWord& word)
{
    for (const std::int16_t byte : frame(applyCommand, word)) {
        port.SENDBYTE(byte);
        port.DELAY(pauseAfterEachByteMs);
    }
}

void sendStore(SerialLibrary& port, const ProgrammingWord& word)
{
    for (const std::int16_t byte : frame(storeCommand, word))
        port.SENDBYTE(byte);
}

} // namespace vortak
