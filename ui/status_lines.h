#pragma once

#include <string>
#include <utility>

#include "link/serial_library.h"
#include "plan/chip_output.h"

// The window's status lines below the result boxes: what the chip makes, and
// which port the window talks to. Plain functions over plain records.
namespace vortak {

// "2038.462 kHz, +9139 ppm": CLK2 and its error against the requested frequency.
std::string outputText(const ChipOutput& output);

// "VCO 40.8 MHz, below the chip's 55 MHz"; empty when the VCO is inside its range.
std::string vcoRangeText(const ChipOutput& output);

struct PortLineText {
    std::string before; // "Port "
    std::string name;   // "COM1 /dev/ttyUSB0": the part to shorten when the line is too long
    std::string after;  // " lost: nothing is sent until a port option opens a port"
};

// "No port open", "Port COM1 /dev/ttyUSB0", and a lost or stalled port said
// so; boardBehind: a frame the window wants has not yet gone out whole;
// settling: the line is kept silent after the rest of a frame cut short;
// adapterHeld: with no port open or the port lost, a CH34x adapter is
// plugged in with no serial port (what holds it is the tooltip's).
PortLineText portLine(const PortStatus& status, bool boardBehind = false, bool settling = false,
                      bool adapterHeld = false);

// What the window says once the port thread has handled a frame a click asked
// for, such as "the store frame for 15020 kHz": "sent ..." (the board answers
// nothing, so sent is all there is to know), that it went nowhere with no
// port open or the port lost, or nothing while the board is behind, which
// the port line tells.
std::string sentLine(const std::string& frame, const PortStatus& status, bool boardBehind);

// What a screen reader says of a change: a few words, the whole line staying
// on the screen. Urgent words are what a user must know before any output.
struct Spoken {
    Spoken(std::string words = {}, bool urgent = false, std::string afterValue = {})
        : words(std::move(words)), urgent(urgent), afterValue(std::move(afterValue))
    {
    }
    std::string words; // empty: nothing to say
    bool urgent;
    std::string afterValue; // the words where the screen reader has just said the slider's value
};

// "15020.408 kHz, +27 ppm", "15040 kHz, +0 ppm", only "+27 ppm" after the
// screen reader said the slider's frequency; with no port to send it to,
// "not sent: no port" first, urgent.
Spoken spokenOutput(const ChipOutput& output, PortStatus::State port);

// "VCO below range", urgent as the VCO leaves its range (crossedBefore: the
// side the output before stood on, 0 inside); nothing when it is inside.
Spoken spokenVcoRange(const ChipOutput& output, int crossedBefore = 0);

// "Port COM1", "no port open", and urgent "port lost", "line stalled",
// "not sent yet" (a frame the window wants has not gone out whole); with no
// port, that a CH34x adapter is held.
Spoken spokenPortLine(const PortStatus& status, bool boardBehind = false, bool settling = false,
                      bool adapterHeld = false);

// For a frame a click asked for, "store" or "apply": "store sent", or
// urgent "store not sent: no port"; nothing while the board is behind, which
// the port line tells.
Spoken spokenSent(const std::string& frame, const PortStatus& status, bool boardBehind);

} // namespace vortak
