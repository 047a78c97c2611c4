#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "scpi/conversation.h"
#include "tests/scpi/table_store.h"

// Carries out whole messages through a client's conversation, as the server
// does, without a socket: each frame asked for goes out with the outcome
// given, and a reopening succeeds.
namespace vortak::scpi {

struct Ran {
    std::string answers;             // the message's line, without its "\n"
    std::vector<std::string> frames; // "A 56 6 3", "B 56 6 3"
    bool lineEnded = false;          // the answers ended with "\n"
};

inline std::string frameText(const FrameRequest& frame)
{
    return std::string(frame.kind == FrameKind::Apply ? "A " : "B ") +
           std::to_string(frame.word.Byte1) + " " + std::to_string(frame.word.Byte2) + " " +
           std::to_string(frame.word.Byte3);
}

inline constexpr std::size_t testLongestMessage = 64 * 1024;

// Runs every unit the conversation has ready; the ones waiting for a sweep
// stay waiting.
inline void runReady(Instrument& instrument, Conversation& conversation, Ran& ran,
                     FrameOutcome outcome)
{
    while (conversation.ready()) {
        const UnitNeed need = conversation.runUnit(instrument);
        if (need.frame) {
            ran.frames.push_back(frameText(*need.frame));
            conversation.frameDone(instrument, *need.frame, outcome);
        }
        if (need.reopen)
            conversation.reopened(instrument, true, {});
        if (need.check)
            conversation.checked(instrument, true);
    }
}

inline Ran takeLine(Conversation& conversation, Ran ran)
{
    ran.answers = conversation.takeOutput();
    ran.lineEnded = !ran.answers.empty() && ran.answers.back() == '\n';
    if (ran.lineEnded)
        ran.answers.pop_back();
    return ran;
}

// `bytes` as a client sends them, each message ended by "\n".
inline Ran runBytes(Instrument& instrument, Conversation& conversation, std::string_view bytes,
                    FrameOutcome outcome = FrameOutcome::Whole)
{
    Ran ran;
    while (!bytes.empty()) {
        const std::size_t used = conversation.feed(bytes);
        bytes.remove_prefix(used);
        runReady(instrument, conversation, ran, outcome);
        if (used == 0)
            break; // a unit waits for the sweep
    }
    return takeLine(conversation, std::move(ran));
}

inline Ran runMessage(Instrument& instrument, Conversation& conversation,
                      const std::string& message, FrameOutcome outcome = FrameOutcome::Whole)
{
    return runBytes(instrument, conversation, message + "\n", outcome);
}

// Every error queued, oldest first, as "-113"; the queue is left empty.
inline std::vector<int> drainErrors(Session& session)
{
    std::vector<int> codes;
    while (!session.errors.empty())
        codes.push_back(session.errors.next().code);
    return codes;
}

// A row of the tables: bytes a fresh client sends (several messages joined by
// "\n"), what it is answered, the errors left in its queue and the frames sent.
struct Case {
    const char* name;
    std::string message;
    const char* answers;
    std::vector<int> errors;
    std::vector<std::string> frames;
};

inline void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

inline void checkCase(const Case& row)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    const Ran ran = runMessage(instrument, client, row.message);
    EXPECT_EQ(ran.answers, row.answers);
    EXPECT_EQ(drainErrors(client.session), row.errors);
    EXPECT_EQ(ran.frames, row.frames);
    EXPECT_EQ(ran.lineEnded, !ran.answers.empty()); // one line, and none when nothing asks
}

} // namespace vortak::scpi
