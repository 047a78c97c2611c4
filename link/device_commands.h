#pragma once

#include "plan/programming_word.h"

namespace vortak {

// The two commands the board takes, each a command byte and the programming word.
class DeviceCommands {
public:
    virtual ~DeviceCommands() = default;

    // Makes the synthesizer take the word at once.
    virtual void sendApply(const ProgrammingWord& word) = 0;
    // Makes the board store the word in its EEPROM.
    virtual void sendStore(const ProgrammingWord& word) = 0;
};

} // namespace vortak
