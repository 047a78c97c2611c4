// The sweep as the instrument runs it: its steps, its ends and what it locks.
#include <gtest/gtest.h>

#include "tests/scpi/instrument_runner.h"

namespace vortak::scpi {
namespace {

TEST(Sweep, StepsFromStartToStopThenEnds)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    // STAR, STOP and STEP stay under FREQ, where the header before them left off; the leading
    // colon returns to the root for SWE:DWEL and INIT.
    runMessage(instrument, client,
               "FREQ:MODE SWE;STAR 8MHZ;STOP 8.05MHZ;STEP 20KHZ;:SWE:DWEL 5MS;:INIT");
    EXPECT_TRUE(drainErrors(session).empty());
    std::vector<std::string> frames;
    // A step counts as done only once frameDone reports its outcome, so each pass pairs it with
    // one sweepStep.
    while (instrument.sweeping()) {
        const FrameRequest step = instrument.sweepStep();
        frames.push_back(frameText(step));
        instrument.frameDone(session, step, FrameOutcome::Whole);
    }
    EXPECT_EQ(frames.size(), 3u); // 8000, 8020 and 8040 kHz: 8060 would pass STOP
    // 56 6 3 sets 8000 kHz, so the first frame is START itself.
    EXPECT_EQ(frames.front(), "A 56 6 3");
    // FREQ? gives the last step reached, not STOP, and the dwell reads back in seconds.
    EXPECT_EQ(runMessage(instrument, client, "SWE:DWEL?;FREQ?").answers, "0.005;8040000");
}

TEST(Sweep, RunsDownwardsWhenStopIsBelowStart)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    // STEP stays positive: START above STOP alone turns the sweep downwards.
    runMessage(instrument, client, "FREQ:MODE SWE;STAR 8.1MHZ;STOP 8MHZ;STEP 50KHZ;:INIT");
    int steps = 0;
    // The bound of 10 makes a sweep that never ends fail the count below instead of hanging the
    // test.
    for (; instrument.sweeping() && steps < 10; ++steps)
        instrument.frameDone(session, instrument.sweepStep(), FrameOutcome::Whole);
    EXPECT_EQ(steps, 3); // 8100, 8050 and 8000 kHz
    EXPECT_EQ(runMessage(instrument, client, "FREQ?").answers, "8000000");
}

TEST(Sweep, SettingsCannotChangeWhileItRunsAndAbortEndsIt)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    runMessage(instrument, client, "FREQ:MODE SWE;:INIT");
    // FREQ is refused with -221 and the second INIT with -213, yet the query after them still
    // answers: 8 is bit 3, sweeping.
    EXPECT_EQ(runMessage(instrument, client, "FREQ 8MHZ;INIT;STAT:OPER:COND?").answers, "8");
    EXPECT_EQ(drainErrors(session), (std::vector<int>{-221, -213}));
    runMessage(instrument, client, "ABOR");
    EXPECT_FALSE(instrument.sweeping());
}

TEST(Sweep, ABoardLostMidSweepEndsIt)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    runMessage(instrument, client, "FREQ:MODE SWE;:INIT");
    // Losing the very first frame is enough: no further step is offered, and one error, 200, is
    // queued.
    instrument.frameDone(session, instrument.sweepStep(), FrameOutcome::Lost);
    EXPECT_FALSE(instrument.sweeping());
    EXPECT_EQ(drainErrors(session), std::vector<int>{200});
}

} // namespace
} // namespace vortak::scpi
