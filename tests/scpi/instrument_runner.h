#pragma once

#include <string>
#include <vector>

#include "scpi/instrument.h"

// Carries out whole messages as the server does, without a socket: units in
// order, a command error dropping the rest of the message, each frame asked
// for going out with the outcome given.
namespace vortak::scpi {

struct Ran {
    std::string answers;             // the message's answers, joined by ";"
    std::vector<std::string> frames; // "A 56 6 3", "B 56 6 3"
};

inline std::string frameText(const FrameRequest& frame)
{
    return std::string(frame.kind == FrameKind::Apply ? "A " : "B ") +
           std::to_string(frame.word.Byte1) + " " + std::to_string(frame.word.Byte2) + " " +
           std::to_string(frame.word.Byte3);
}

inline Ran runMessage(Instrument& instrument, Session& session, const std::string& message,
                      FrameOutcome outcome = FrameOutcome::Whole)
{
    Ran ran;
    MessageParser parser(message);
    session.path.clear();
    while (!parser.done()) {
        const ParsedUnit parsed = parser.next();
        if (parsed.error != 0) {
            session.report(parsed.error, parsed.detail);
            break;
        }
        const Reply reply = instrument.execute(session, parsed.unit);
        if (reply.response)
            ran.answers += (ran.answers.empty() ? "" : ";") + *reply.response;
        if (reply.frame) {
            ran.frames.push_back(frameText(*reply.frame));
            instrument.frameDone(session, *reply.frame, outcome);
        }
        if (reply.reopen)
            instrument.reopened(session, true, {});
    }
    return ran;
}

// Every error queued, oldest first, as "-113"; the queue is left empty.
inline std::vector<int> drainErrors(Session& session)
{
    std::vector<int> codes;
    while (!session.errors.empty())
        codes.push_back(session.errors.next().code);
    return codes;
}

} // namespace vortak::scpi
