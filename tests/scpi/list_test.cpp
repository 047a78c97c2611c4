// The frequency list as the instrument runs it: its points, their dwells,
// every frame planned before the first goes out, and what it locks.
#include <gtest/gtest.h>

#include "tests/scpi/instrument_runner.h"

namespace vortak::scpi {
namespace {

// Sets up frequency lists through messages and then steps them by hand, as the server would.
// Messages alone send no list frames: INIT starts the list, and runList or the test itself takes a
// frame with sweepStep and reports it with frameDone until the instrument stops sweeping. A client
// waiting for the end is told of it separately, with sweepEnded.
class Lists : public testing::TestWithParam<Case> {};

TEST_P(Lists, GiveTheirAnswersErrorsAndFrames) { checkCase(GetParam()); }

// Points are kept as the frequency really set: in 20 kHz steps, 8010 kHz is 400.5 and comes back
// as 400 steps, 8030 kHz is 401.5 and comes back as 402. While a list runs, LIST:FREQ, DWEL and
// FREQ each give -221 and a second INIT gives -213, with condition bit 8 set. No row expects
// frames, because checkCase does not step the list.
INSTANTIATE_TEST_SUITE_P(
    Settings, Lists,
    testing::Values(
        Case{"points_are_the_frequencies_they_set",
             "LIST:FREQ 8010 KHZ,8.03MHZ,15020000;FREQ?;FREQ:POIN?",
             "8000000,8040000,15020000;3",
             {},
             {}},
        Case{"precise_points_are_kept_to_the_hz",
             "FREQ:RES PREC;:LIST:FREQ 8000001,8.0000015 MHZ;FREQ?",
             "8000001,8000002",
             {},
             {}},
        Case{"one_point_out_of_range_leaves_the_list_as_it_was",
             "LIST:FREQ 8MHZ;LIST:FREQ 9MHZ,1HZ;LIST:FREQ?",
             "8000000",
             {-222},
             {}},
        Case{"dwells_in_seconds_or_ms",
             "LIST:DWEL 0.005,20 MS,0;DWEL?;DWEL:POIN?",
             "0.005,0.020,0.000;3",
             {},
             {}},
        Case{"the_default_dwell_is_one_of_10_ms", "LIST:DWEL?;DWEL:POIN?", "0.010;1", {}, {}},
        Case{"a_dwell_past_an_hour", "LIST:DWEL 3601", "", {-222}, {}},
        Case{"the_mode", "FREQ:MODE LIST;MODE?", "LIST", {}, {}},
        Case{"reset_empties_the_list",
             "LIST:FREQ 8MHZ;DWEL 1,2;*RST;LIST:FREQ:POIN?;:LIST:DWEL?",
             "0;0.010",
             {},
             {}},
        Case{"an_empty_list_does_not_start",
             "FREQ:MODE LIST;:INIT;STAT:OPER:COND?",
             "0",
             {-221},
             {}},
        Case{"a_dwell_for_each_point_or_one_for_all",
             "LIST:FREQ 8MHZ,9MHZ,10MHZ;DWEL 1,2;:FREQ:MODE LIST;:INIT;STAT:OPER:COND?",
             "0",
             {-221},
             {}},
        Case{"a_list_locks_the_settings",
             "LIST:FREQ 8MHZ,9MHZ;:FREQ:MODE LIST;:INIT;LIST:FREQ 10MHZ;DWEL 1;:FREQ 10MHZ;"
             ":INIT;STAT:OPER:COND?;:LIST:FREQ?",
             "8;8000000,9000000",
             {-221, -221, -221, -213},
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Step {
    std::string frame;
    long long dwellMs;
};

// Runs the list as the server does: each step's frame, then the dwell after it.
std::vector<Step> runList(Instrument& instrument, Session& session)
{
    std::vector<Step> steps;
    // The bound of 100 steps ends the test if a list never stops; the longest one run here has 5
    // points.
    while (instrument.sweeping() && steps.size() < 100) {
        const FrameRequest frame = instrument.sweepStep();
        instrument.frameDone(session, frame, FrameOutcome::Whole);
        steps.push_back({frameText(frame), static_cast<long long>(instrument.dwell().count())});
    }
    return steps;
}

// Each point sends the word FREQ sends for it, in the list's order, with the
// dwell given for it; the board is left on the last point.
TEST(List, EachPointSendsTheWordFrequencySendsWithItsDwell)
{
    const std::vector<std::string> points = {"3.1MHZ", "10MHZ", "15.02MHZ", "24.576MHZ",
                                             "86.42MHZ"};
    // A new instrument for each point keeps one frequency from influencing the next plan; at(0)
    // throws if no frame was sent.
    std::vector<std::string> words;
    for (const std::string& point : points) {
        FreshInstrument single;
        Conversation client(testLongestMessage);
        words.push_back(runMessage(single.instrument, client, "FREQ " + point).frames.at(0));
    }
    FreshInstrument fresh;
    Conversation client(testLongestMessage);
    runMessage(fresh.instrument, client,
               "LIST:FREQ 3.1MHZ,10MHZ,15.02MHZ,24.576MHZ,86.42MHZ;DWEL 1MS,2MS,3MS,4MS,5MS;"
               ":FREQ:MODE LIST;:INIT");
    EXPECT_TRUE(drainErrors(client.session).empty());
    const std::vector<Step> steps = runList(fresh.instrument, client.session);
    // Fatal on a mismatch, because the loop below indexes words by the number of steps.
    ASSERT_EQ(steps.size(), words.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].frame, words[i]) << "point " << i + 1;
        // The dwell after the last point is not compared, since no frame follows it.
        if (i + 1 < steps.size()) {
            EXPECT_EQ(steps[i].dwellMs, static_cast<long long>(i + 1)) << "point " << i + 1;
        }
    }
    EXPECT_EQ(runMessage(fresh.instrument, client, "FREQ?;STAT:OPER:COND?").answers, "86420000;0");
}

// The VCO outside its range is said once for the list, and its frames go.
TEST(List, WarnsOnceOfPointsOutsideTheVcoRange)
{
    FreshInstrument fresh;
    Conversation client(testLongestMessage);
    runMessage(fresh.instrument, client, "LIST:FREQ 2MHZ,8MHZ,120MHZ;:FREQ:MODE LIST;:INIT");
    const Error warning = client.session.errors.next();
    EXPECT_EQ(warning.code, 100);
    // Points are counted from 1: 2 MHz and 120 MHz are outside the range, 8 MHz between them is
    // not. One warning names both, and it is queued before runList sends a frame.
    EXPECT_EQ(warning.detail, "points 1,3; the frames are sent");
    EXPECT_TRUE(client.session.errors.empty());
    EXPECT_EQ(runList(fresh.instrument, client.session).size(), 3u);
}

TEST(List, OperationCompleteWaitsForItsEndAndAbortEndsIt)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    runMessage(instrument, client, "LIST:FREQ 8MHZ,9MHZ,10MHZ;:FREQ:MODE LIST;:INIT");
    Ran held = runMessage(instrument, client, "*OPC?");
    EXPECT_EQ(held.answers, "");
    EXPECT_TRUE(client.waitingForSweep());
    instrument.frameDone(client.session, instrument.sweepStep(), FrameOutcome::Whole);
    runMessage(instrument, client, ""); // nothing new: the list still runs
    EXPECT_TRUE(client.waitingForSweep());
    // runList drives the instrument alone, so the client must then be told of the end with
    // sweepEnded before the held *OPC? is answered. The answer is exactly one line: the empty
    // message sent meanwhile added none.
    runList(instrument, client.session);
    client.sweepEnded();
    EXPECT_EQ(client.takeOutput(), "1\n");

    runMessage(instrument, client, "INIT");
    instrument.frameDone(client.session, instrument.sweepStep(), FrameOutcome::Whole);
    // Aborted after its first point, the list leaves 8 MHz set, the last frame sent.
    EXPECT_EQ(runMessage(instrument, client, "ABOR;STAT:OPER:COND?;FREQ?").answers, "0;8000000");
}

// The points run from 2 MHz in 20 kHz steps to 21.98 MHz, about 8600 bytes, well within
// testLongestMessage. One point more gives -223 and the count stays 1000. The low points queue no
// VCO warning here because the list is not started.
TEST(List, TakesAThousandPointsAndNoMore)
{
    std::string points;
    for (int i = 0; i < 1000; ++i)
        points += (i ? "," : "") + std::to_string(2'000'000 + 20'000 * i);
    FreshInstrument fresh;
    Conversation client(testLongestMessage);
    EXPECT_EQ(runMessage(fresh.instrument, client, "LIST:FREQ " + points + ";FREQ:POIN?").answers,
              "1000");
    EXPECT_EQ(
        runMessage(fresh.instrument, client, "LIST:FREQ " + points + ",8MHZ;FREQ:POIN?").answers,
        "1000");
    EXPECT_EQ(drainErrors(client.session), std::vector<int>{-223});
}

} // namespace
} // namespace vortak::scpi
