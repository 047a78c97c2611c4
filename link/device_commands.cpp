/*
 * Builds the board's four-byte frames and passes them to a FrameLedger made anew for each call, so
 * what is owed between calls lives in the port's frame debt.
 */
#include "link/device_commands.h"

namespace vortak {

namespace {

constexpr std::uint8_t applyCommand = 'A';
constexpr std::uint8_t storeCommand = 'B';

// The command must come first: the ledger picks the pause between bytes from frame[0].
FrameLedger::Frame frame(std::uint8_t command, const ProgrammingWord& word)
{
    return {command, word.Byte1, word.Byte2, word.Byte3};
}

} // namespace

bool payDebt(SerialLibrary& port) { return FrameLedger(port).payOwedBytes(); }

// Means silence alone is owed only once payDebt has returned true.
bool mustSettle(SerialLibrary& port) { return !port.frameDebt().clear(); }

void lineSettled(SerialLibrary& port) { FrameLedger(port).silenceKept(); }

bool sendApply(SerialLibrary& port, const ProgrammingWord& word)
{
    return FrameLedger(port).send(frame(applyCommand, word));
}

bool sendStore(SerialLibrary& port, const ProgrammingWord& word)
{
    return FrameLedger(port).send(frame(storeCommand, word));
}

} // namespace vortak
