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

// Empty when the text is not "COM<name>:<baud>,<parity N/E/O>,<data bits>,<stop bits>"
// with a non-empty name.
std::optional<LineSettings> parsePortDescription(std::string_view description);

} // namespace vortak
