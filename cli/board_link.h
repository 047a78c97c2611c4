#pragma once

#include <optional>
#include <string>

#include "cli/deferred_signals.h"
#include "link/qt_serial_library.h"
#include "plan/programming_word.h"

// The board's port as set and sweep use it: opened once, as the window's
// COMx option opens it; each frame goes out whole before a signal is heeded,
// and is printed once it has gone, as "apply 65 60 88 47 (15020 kHz)".
namespace vortak::cli {

class BoardLink {
public:
    BoardLink();

    // False when the port did not open; standard error says why.
    bool open(const std::string& port);

    // False when the frame was cut short; standard error says why.
    bool apply(const ProgrammingWord& word, const std::string& frequencyText);
    bool store(const ProgrammingWord& word, const std::string& frequencyText);

    // Once a signal has come: says so, and gives the exit status 128 + its
    // number. Empty while none has.
    std::optional<int> stopped() const;
    void dwell(int milliseconds) const { deferred.sleepFor(milliseconds); }

private:
    DeferredSignals deferred;
    QtSerialLibrary port;
};

// On standard error when a grid word runs the VCO outside 55 to 400 MHz; the
// word is sent all the same, as the window sends it.
void warnOfVcoOutsideRange(int frequencyKHz);

} // namespace vortak::cli
