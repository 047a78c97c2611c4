#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vortak {

enum class Parity { None, Even, Odd };

// A parsed description such as "COM2:9600,N,8,2".
struct LineSettings {
    std::string portName; // between "COM" and the last ':', e.g. "2" or "ttyUSB0"
    int baudRate;
    Parity parity;
    int dataBits; // 5 to 8
    int stopBits; // 1 or 2
};

// A port name of digits alone names a COM port by its number: "2" is COM2.
bool isComNumber(std::string_view portName);

// The one name Windows gives a port, however it is written: "COM1" for
// "COM1", "com1", "COM1:" and "\\.\COM1"; any name without the device
// prefix "\\.\" or one trailing colon, in capitals (Windows' device names
// do not tell case apart). The lock and the record of a board go by it.
std::string canonicalWindowsPortName(std::string_view portName);

// True when the name holds a control character (a line break, a NUL): such a
// name would open or show something other than what it seems to name.
bool holdsControlCharacter(std::string_view portName);

// Empty when the text is not "COM<name>:<baud>,<parity N/E/O>,<data bits>,<stop bits>"
// with a non-empty name.
std::optional<LineSettings> parsePortDescription(std::string_view description);

} // namespace vortak
