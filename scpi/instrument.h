#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "plan/programming_word.h"
#include "scpi/board_store.h"
#include "scpi/command_table.h"
#include "scpi/message_parser.h"
#include "scpi/session.h"

// The board as an instrument: the settings every client shares, and what
// each command does with them. Pure: a command that needs the board asks for
// a frame, and is told afterwards how the frame went.
namespace vortak::scpi {

enum class FrameKind { Apply, Store };

struct FrameRequest {
    FrameKind kind;
    ProgrammingWord word;
    bool sweepStep = false; // a step of the running sweep or list
    long long hertz = 0;    // the frequency the word sets
    bool precise = false;   // planned to the Hz, not on the window's grid
};

enum class FrameOutcome {
    Whole, // every byte went out
    // every byte went out, after what settles an earlier run's frame whose
    // fate was in doubt (the board may or may not have had all of it)
    WholeAfterDoubt,
    Stalled, // the line did not take the frame; what it owes goes before the next
    Lost,    // the port went away, or none is open
};

// What a unit asks of the server once it has run.
struct Reply {
    std::optional<std::string> response; // a query's answer
    std::optional<FrameRequest> frame;   // to send, then frameDone
    bool waitForSweep = false;           // hold the client until no sweep runs
    bool reopen = false;                 // open the port again if none is open, then reopened
    bool check = false;                  // look at the port, then checked
};

enum class Mode { Fixed, Sweep, List };

// The settings *RST gives. The crystal is not one of them: it is the board's.
struct Settings {
    bool precise = false;
    long long startHz = 10'000'000;
    long long stopHz = 20'000'000;
    long long stepHz = 1'000'000;
    long long dwellMs = 10;
    Mode mode = Mode::Fixed;
    std::vector<long long> listHz;             // LIST:FREQuency, as set
    std::vector<long long> listDwellMs = {10}; // LIST:DWELl: one for all, or one per point
};

// The board's crystal at start, and what DEFault gives back.
struct CrystalStart {
    long long hertz;     // --ref, else the one kept for the board, else 20000 kHz
    long long byDefault; // --ref, else 20000 kHz
};

class Instrument {
public:
    // `identity` is the *IDN? answer; `port` the device in use; the board's
    // crystal as the server was started for it; `store` what is kept of the
    // board between runs, which outlives this.
    Instrument(std::string identity, std::string port, CrystalStart crystal, BoardStore& store);

    Reply execute(Session& session, const ProgramUnit& unit);

    // How the frame a reply asked for went.
    void frameDone(Session& session, const FrameRequest& frame, FrameOutcome outcome);
    // How the reopening a reply asked for went; the problem says why it failed.
    void reopened(Session& session, bool open, const std::string& problem);
    // What looking at the port found (*TST?): its answer.
    std::string checked(bool present);
    // The port was found gone (or back) between frames.
    void boardPresent(bool present) { lost = !present; }

    // A sweep or a list runs.
    bool sweeping() const { return sweep.has_value(); }
    // The frame of the sweep's or the list's next step; only while sweeping.
    FrameRequest sweepStep() const;
    // The dwell after the step whose frame was done last.
    std::chrono::milliseconds dwell() const;

    int questionableCondition() const;
    int operationCondition() const { return sweeping() ? condition::sweeping : 0; }

private:
    struct Sweep {
        long long next;                   // index of the next step
        long long count;                  // steps from STARt to STOP, or the list's points
        std::vector<FrameRequest> frames; // a list's, every one planned before the first goes
    };

    Reply run(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runCommon(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runSystem(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runStatus(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runFrequency(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runSweep(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runList(Session& session, const CommandForm& form, const ProgramUnit& unit);
    Reply runMemory(Session& session, const CommandForm& form, const ProgramUnit& unit);

    Reply setFrequency(Session& session, const std::string& text);
    Reply applyFrequency(Session& session, long long hertz, bool precise);
    Reply setReference(Session& session, const std::string& text);
    Reply queryFrequency(Session& session, const ProgramUnit& unit) const;
    Reply queryOutput() const;
    Reply initiate(Session& session);
    Reply startList(Session& session);
    Reply save(Session& session, const std::string& text);
    Reply recall(Session& session, const std::string& text);
    std::optional<int> registerOf(Session& session, const std::string& text) const;
    Reply saveMemory(Session& session, int memory);
    Reply recallMemory(Session& session, int memory);
    Reply defineName(Session& session, const ProgramUnit& unit);
    Reply nameQuery(Session& session, const ProgramUnit& unit);
    Reply catalogue(Session& session);
    Reply deleteMemory(Session& session, const ProgramUnit& unit);
    std::optional<Memories> readMemories(Session& session);
    void keep(Session& session, const Memories& memories);
    Reply keptCrystal(Session& session);

    std::string identity;
    std::string port;
    BoardStore& store;
    long long defaultReferenceHz; // --ref, else 20000 kHz
    long long referenceHz;        // the board's crystal, for every client
    Settings defaults;
    Settings settings;
    std::optional<ProgrammingWord> chipWord; // the last word the board took whole
    long long chipWordHz = 0;                // the frequency it was set for
    bool chipWordPrecise = false;            // and the resolution it was planned in
    std::optional<FrameRequest> stored;      // the last word this server stored whole
    std::optional<Sweep> sweep;
    bool lost = false;
    bool stalled = false;
};

} // namespace vortak::scpi
