#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_library.h"

namespace vortak {

// The window's five port options.
enum class PortOption { COM1 = 1, COM2, COM3, COM4, COMx };

// Tells the user of ports that did not open, in the window's own words, and
// returns once the user has closed the message.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // option: the option clicked, none at start-up; failed: each port that
    // did not open, in the order tried.
    virtual void show(std::optional<PortOption> option, const std::vector<PortStatus>& failed) = 0;
};

// The option that opens the port a name, as the COMx box names ports, opens:
// COM1 to COM4 for "1" to "4", COMx for any other.
PortOption optionNaming(std::string_view portName);

// The description an option opens; for COMx the port number box's text goes
// between "COM" and the line settings as it stands.
std::string descriptionFor(PortOption option, std::string_view comxText);

// Reopens the port of a clicked option. A port that does not open is
// reported with its reason; the time-out and, except for COM1, DTR and RTS
// are set regardless.
void openOption(SerialLibrary& port, UserMessages& messages, PortOption option,
                std::string_view comxText);

// Opens COM1 when the window loads, else COM2: the window selects its COM2
// option, whose own opening (through selectCom2) is the only one of COM2.
// When neither opens, one message gives the reasons of both. A first port
// other than "1" (named as the COMx box names ports) takes COM1's place.
void openAtStartup(SerialLibrary& port, UserMessages& messages,
                   const std::function<void()>& selectCom2, std::string_view firstPort = "1");

// Opens a port named as the COMx box names ports, for frames only, as the
// COM2 to COMx options do: 9600 baud, 8 data bits, no parity, 2 stop bits,
// the time-out, DTR and RTS on, and the clock for the pauses prepared. False
// when it does not open; the serial library keeps the reason.
bool openNamedPort(SerialLibrary& port, std::string_view portName);

} // namespace vortak
