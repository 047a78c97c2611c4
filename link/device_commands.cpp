#include "link/device_commands.h"

namespace vortak {

namespace {
constexpr std::int16_t applyCommand = 'A';
constexpr std::int16_t storeCommand = 'B';
constexpr double pauseAfterEachByteMs = 2;
} // namespace

void sendApply(SerialLibrary& port, const ProgrammingWord& word)
{
    for (const std::int16_t byte : {applyCommand, std::int16_t{word.Byte1},
                                    std::int16_t{word.Byte2}, std::int16_t{word.Byte3}}) {
        port.SENDBYTE(byte);
        port.DELAY(pauseAfterEachByteMs);
    }
}

void sendStore(SerialLibrary& port, const ProgrammingWord& word)
{
    for (const std::int16_t byte : {storeCommand, std::int16_t{word.Byte1},
                                    std::int16_t{word.Byte2}, std::int16_t{word.Byte3}})
        port.SENDBYTE(byte);
}

} // namespace vortak
