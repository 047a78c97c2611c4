/*
 * Carries a client's messages out one unit per turn. feed starts a message, runUnit runs its next
 * unit, and a unit that needs the board or the end of a sweep stays open until frameDone,
 * reopened, checked or sweepEnded closes it through finishUnit. endMessage frees the parser, which
 * lets feed take bytes again.
 */
#include "scpi/conversation.h"

#include "scpi/http_request_line.h"

namespace vortak::scpi {

std::size_t Conversation::feed(std::string_view bytes)
{
    if (busy() || webRequest)
        return 0;
    const std::size_t used = splitter.feed(bytes);
    if (auto finished = splitter.take()) {
        // Tested before the length, so a line that is both counts as a web request and is not
        // reported as too long.
        if (isHttpRequestLine(finished->text))
            webRequest = true;
        else if (finished->tooLong)
            session.report(code::tooMuchData, "a message passed " + std::to_string(longest) +
                                                  " bytes; it was dropped");
        else
            startMessage(std::move(finished->text));
    }
    return used;
}

void Conversation::startMessage(std::string text)
{
    asks = holdsQuery(text);
    message.emplace(std::move(text));
    session.path.clear(); // each message's first header is read from the root
    answered = cut = false;
    cutBy.reset();
    if (message->done())
        endMessage();
}

UnitNeed Conversation::runUnit(Instrument& instrument)
{
    const ParsedUnit parsed = message->next();
    // Cleared first, so that an error found after execute came from this unit.
    session.unitError.reset();
    if (parsed.error != 0) {
        session.report(parsed.error, parsed.detail);
        cut = true;
        cutBy = session.unitError;
        endMessage();
        return {};
    }
    const Reply reply = instrument.execute(session, parsed.unit);
    const std::optional<Error> failed = session.unitError;
    // -113 drops the units that follow, while -222 lets them run. This unit is still finished in
    // both cases; the cut takes effect in finishUnit.
    if (failed && isCommandError(failed->code)) {
        cut = true;
        cutBy = failed;
    }
    // Held back, because an answer written now would say the sweep had ended.
    if (reply.waitForSweep) {
        heldAnswer = reply.response;
        awaitingSweep = true;
        return {};
    }
    if (reply.response)
        answer(*reply.response);
    else if (parsed.unit.query && failed)
        answer(errorResponse(*failed)); // a query is never left without its line
    if (reply.frame || reply.reopen || reply.check) {
        awaitingBoard = true;
        return {reply.frame, reply.reopen, reply.check};
    }
    finishUnit();
    return {};
}

void Conversation::frameDone(Instrument& instrument, const FrameRequest& frame,
                             FrameOutcome outcome)
{
    instrument.frameDone(session, frame, outcome);
    awaitingBoard = false;
    finishUnit();
}

void Conversation::reopened(Instrument& instrument, bool open, const std::string& problem)
{
    instrument.reopened(session, open, problem);
    awaitingBoard = false;
    finishUnit();
}

void Conversation::checked(Instrument& instrument, bool present)
{
    answer(instrument.checked(present));
    awaitingBoard = false;
    finishUnit();
}

void Conversation::sweepEnded()
{
    if (!awaitingSweep)
        return;
    awaitingSweep = false;
    if (heldAnswer)
        answer(*heldAnswer);
    heldAnswer.reset();
    finishUnit();
}

void Conversation::answer(const std::string& text)
{
    output += (answered ? ";" : "") + text;
    answered = true;
}

void Conversation::finishUnit()
{
    if (cut || message->done())
        endMessage();
}

void Conversation::endMessage()
{
    // With BAD an unknown header, "BAD;*IDN?" does not run *IDN?, so the line carries the -113
    // text; after "*IDN?;BAD" the identity is already there and nothing is added.
    if (!answered && asks && cutBy)
        answer(errorResponse(*cutBy)); // a query the error dropped is answered by it
    if (answered)
        output += "\n";
    message.reset();
}

} // namespace vortak::scpi
