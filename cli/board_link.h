#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "cli/deferred_signals.h"
#include "cli/plan_rows.h"
#include "link/qt_serial_library.h"
#include "plan/programming_word.h"

// The board's port as set and sweep use it: opened once, as the window's
// COMx option opens it; each frame goes out whole before a signal is heeded,
// and is printed once it has gone, as "apply 65 60 88 47 (15020 kHz)" and
// what the chip makes of it after a colon, when given; with --json as a
// JSON object a line.
namespace vortak::cli {

// What is printed of one frame sent: the frequency it is for, what the
// chip makes of it, and the fields of its plan's JSON object.
struct FrameLine {
    std::string frequency;
    std::string outcome;
    std::string jsonFields;
};

// The line of a planned frame, with a note after what the chip makes of it.
FrameLine frameLineOf(const PlanRow& planned, const std::string& outcomeNote = {});

class BoardLink {
public:
    // With json, each frame sent is printed as a JSON object a line:
    // {"frame":"apply","bytes":[65,60,88,47],"earlier_frame_in_doubt":null,
    // then the fields of its plan}; "earlier_frame_in_doubt" tells, on
    // every line, the doubt found at the opening.
    explicit BoardLink(bool json = false);

    // False when the port did not open; standard error says why. Where the
    // board's record says an earlier run's frame was in doubt, standard
    // error says so now, and standard output before the first frame's line:
    // the frame goes out, but the output is no clean success.
    bool open(const std::string& port);

    // How long a stalled line may hold each frame: the bytes an earlier
    // frame cut short still owes the board, the silence after them, then the
    // frame itself, tried again until then. 2 s unless set.
    void waitForAStalledLine(std::chrono::milliseconds wait) { stallWait = wait; }

    // False when the frame did not go out whole within the wait; standard
    // error says why, and what the board is still owed.
    bool apply(const ProgrammingWord& word, const FrameLine& line);
    bool store(const ProgrammingWord& word, const FrameLine& line);

    // Once a signal has come (also one that ended a wait on a stalled
    // line): says so, and gives the exit status 128 + its number. Empty while
    // none has.
    std::optional<int> stopped();
    void dwell(int milliseconds) const { deferred.sleepFor(milliseconds); }

private:
    bool deliver(bool (*send)(SerialLibrary&, const ProgrammingWord&), const ProgrammingWord& word);

    void sayWhatIsOwed();
    void printFrame(const char* name, int command, const ProgrammingWord& word,
                    const FrameLine& line);

    bool json;
    DeferredSignals deferred;
    QtSerialLibrary port;
    std::chrono::milliseconds stallWait{2000};
    bool debtSaid = false;
    std::optional<FrameDebt> doubtFound; // the earlier frame found in doubt at the opening
    bool doubtPrinted = false;
};

// On standard error when a grid word runs the VCO outside 55 to 400 MHz from
// the crystal; the word is sent all the same, as the window sends it.
void warnOfVcoOutsideRange(int frequencyKHz, long long crystalHz);

} // namespace vortak::cli
