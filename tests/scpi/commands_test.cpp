// The instrument's commands as a lab script uses them: the window's range in
// both resolutions, the value set against what the chip makes, the board's
// crystal, and the standard's common and status commands.
#include <gtest/gtest.h>

#include "tests/scpi/instrument_runner.h"

namespace vortak::scpi {
namespace {

// Sends the instrument text messages as a client would and compares what comes back. Most
// behaviour is laid down in table rows, which give a name, the messages, the answers, the error
// numbers and the frames expected, and one parameterized body hands each row to checkCase. Tests
// that need two clients, a sweep run frame by frame or status latched at a chosen moment build a
// FreshInstrument and call runMessage themselves. There the instrument stands for the board, and
// each Conversation carries its client's own session.
class Commands : public testing::TestWithParam<Case> {};

TEST_P(Commands, GiveTheirAnswersErrorsAndFrames) { checkCase(GetParam()); }

// Shared by rows that reach 8 MHz through different spellings, such as 0.008 GHZ or 8 E 3 KHZ: the
// same frame shows that the number was read alike.
const std::vector<std::string> a8000 = {"A 56 6 3"}; // the window's word for 8000 kHz

// A value outside the range gives -222 and no frame, while one inside it that strains the VCO
// gives warning 100 and condition bit 32 and is still sent. With 20 kHz grid steps, 8010 kHz is
// 400.5 steps and goes to 400 (8000 kHz), and 8030 kHz is 401.5 and goes to 402 (8040 kHz): both
// halves end on the even step. FREQ? gives the value set, FREQ:OUTP? what the chip makes of it,
// hence 15020000 against 15020408.163.
INSTANTIATE_TEST_SUITE_P(
    Range, Commands,
    testing::Values(
        Case{"grid_from_2000_khz_with_the_windows_vco_warning",
             "FREQ 2000 KHZ;FREQ?;STAT:QUES:COND?",
             "2000000;32",
             {100},
             {"A 56 5 16"}},
        Case{"grid_to_120000_khz",
             "FREQ 120 MHZ;FREQ?;STAT:QUES:COND?",
             "120000000;32",
             {100},
             {"A 57 20 2"}},
        Case{"grid_1_hz_below_its_range", "FREQ 1999999", "", {-222}, {}},
        Case{"grid_1_hz_above_its_range", "FREQ 120000001", "", {-222}, {}},
        Case{"grid_moves_to_the_nearest_step", "FREQ 8010 KHZ;FREQ?", "8000000", {}, a8000},
        Case{"grid_an_exact_half_to_the_even_step",
             "FREQ 8030 KHZ;FREQ?",
             "8040000",
             {},
             {"A 56 96 176"}},
        Case{"grid_limits", "FREQ? MIN;FREQ? MAX;FREQ? DEF", "2000000;120000000;10000000", {}, {}},
        Case{"a_number_asks_for_no_limit", "FREQ? 5", "-104,\"Data type error\"", {-104}, {}},
        Case{"precise_limits", "FREQ:RES PREC;:FREQ? MIN;FREQ? MAX", "2000000;120000000", {}, {}},
        Case{"precise_below_the_vco_range_warns_and_sends",
             "FREQ:RES PREC;:FREQ 2.001 MHZ;FREQ?;STAT:QUES:COND?",
             "2001000;32",
             {100},
             {"A 56 2 10"}},
        Case{"precise_above_the_vco_range_warns_and_sends",
             "FREQ:RES PREC;:FREQ 120 MHZ;STAT:QUES:COND?",
             "32",
             {100},
             {"A 57 14 1"}},
        Case{"precise_1_hz_above_its_range", "FREQ:RES PREC;:FREQ 120000001", "", {-222}, {}},
        Case{"the_value_set_and_what_the_chip_makes",
             "FREQ 15020 KHZ;FREQ?;FREQ:OUTP?",
             "15020000;15020408.163",
             {},
             {"A 60 88 47"}},
        Case{"output_before_any_frame_is_not_a_number", "FREQ:OUTP?", "9.91E+37", {}, {}},
        Case{"step_0_is_refused_and_init_still_sweeps",
             "FREQ:STEP 0;:FREQ:MODE SWE;:INIT;STAT:OPER:COND?",
             "8",
             {-222},
             {}},
        Case{"step_minimum_is_1_hz", "FREQ:STEP MIN;STEP?", "1", {}, {}},
        Case{"a_bare_dwell_is_in_seconds", "SWE:DWEL 0.005;DWEL?", "0.005", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The crystal belongs to the hardware, so *RST leaves it at 25 MHz although it puts the resolution
// back to GRID. DEF is what returns it to 20 MHz. For 10 MHz from a 25 MHz crystal, grid and
// precise resolution must arrive at the same word.
INSTANTIATE_TEST_SUITE_P(
    Crystal, Commands,
    testing::Values(
        Case{"output_with_the_boards_crystal",
             "ROSC:EXT:FREQ 25MHZ;:FREQ:RES PREC;:FREQ 10MHZ;FREQ:OUTP?",
             "10000000.000",
             {},
             {"A 56 2 1"}},
        Case{"grid_for_another_crystal_is_planned_for_it",
             "ROSC:EXT:FREQ 25MHZ;:FREQ 10MHZ;FREQ:OUTP?",
             "10000000.000",
             {},
             {"A 56 2 1"}},
        Case{"reset_keeps_the_crystal",
             "ROSC:EXT:FREQ 25MHZ\n*RST;ROSC:EXT:FREQ?",
             "25000000",
             {},
             {}},
        Case{"reset_gives_the_grid_back", "FREQ:RES PREC;*RST;FREQ:RES?", "GRID", {}, {}},
        Case{"default_crystal_is_the_one_started_with",
             "ROSC:EXT:FREQ 25MHZ;ROSC:EXT:FREQ DEF;ROSC:EXT:FREQ?",
             "20000000",
             {},
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bit 6 (64) of the status byte is the summary itself and cannot be enabled, so 255 is kept as
// 191, and an enabled error bit 4 reads as 68. *SAV sends a B frame with the current word, and
// *RCL sends that word again as an A frame. SYST:ERR:COUN? leaves the queue as it is, whereas
// SYST:ERR:ALL? empties it, so that row expects no errors left over. A refused value changes
// nothing: after ENAB 32768 the mask is still 32767.
INSTANTIATE_TEST_SUITE_P(
    Common, Commands,
    testing::Values(
        Case{"operation_complete_sets_bit_0", "*OPC;*ESR?;*ESR?", "1;0", {}, {}},
        Case{"service_request_enable_keeps_all_but_bit_6", "*SRE 255;*SRE?", "191", {}, {}},
        Case{
            "master_summary_of_an_enabled_bit", "FREQ 1 HZ;*STB?;*SRE 4;*STB?", "4;68", {-222}, {}},
        Case{"self_test_passes_with_the_board_there", "*TST?", "0", {}, {}},
        Case{"recall_applies_the_word_stored",
             "FREQ 8MHZ;*SAV 0;FREQ 9MHZ;*RCL 0;FREQ?",
             "8000000",
             {},
             {"A 56 6 3", "B 56 6 3", "A 56 5 2", "A 56 6 3"}},
        Case{"recall_before_any_store", "*RCL 0", "", {-221}, {}},
        Case{"recall_past_register_9",
             "FREQ 8MHZ;*SAV 0;*RCL 10",
             "",
             {-222},
             {"A 56 6 3", "B 56 6 3"}},
        Case{"error_count", "FREQ 1 HZ;FREQ 2 HZ;SYST:ERR:COUN?", "2", {-222, -222}, {}},
        Case{"every_error_at_once",
             "FREQ 1 HZ;FREQ 2 THZ\nSYST:ERR:ALL?;SYST:ERR:COUN?",
             "-222,\"Data out of range\",-131,\"Invalid suffix\";0",
             {},
             {}},
        Case{"every_error_of_an_empty_queue", "SYST:ERR:ALL?", "0,\"No error\"", {}, {}},
        Case{"transition_filters",
             "STAT:QUES:PTR?;NTR?;PTR 0;NTR 32;PTR?;NTR?;:STAT:PRES;:STAT:QUES:NTR?",
             "32767;0;0;32;0",
             {},
             {}},
        Case{"registers_keep_bit_15_clear",
             "STAT:QUES:ENAB 32767;ENAB?;ENAB 32768;ENAB?",
             "32767;32767",
             {-222},
             {}},
        Case{"operation_transition_filters", "STAT:OPER:PTR 8;PTR?;NTR?", "8;0", {}, {}},
        Case{"source_1_is_the_source", "SOUR1:FREQ 8MHZ", "", {}, a8000},
        Case{"source_1_leaves_its_path", "SOUR1:FREQ:STAR 3MHZ;STOP 4MHZ;STOP?", "4000000", {}, {}},
        Case{"source_2_is_not_there", "SOUR2:FREQ 8MHZ", "", {-113}, {}},
        Case{"gigahertz", "FREQ 0.008 GHZ", "", {}, a8000},
        Case{"blank_after_the_exponent_letter", "FREQ 8.0E 6", "", {}, a8000},
        Case{"blank_before_the_exponent_letter", "FREQ 8.0 E+6", "", {}, a8000},
        Case{"blanks_around_the_exponent_letter_then_a_suffix", "FREQ 8 E 3 KHZ", "", {}, a8000}),
    [](const auto& info) { return std::string(info.param.name); });

// The header a client writes for a form: its long form, optional nodes left out.
std::string writtenHeader(std::string_view form)
{
    std::string header;
    int depth = 0;
    for (const char c : form) {
        // Counts nesting, so a node inside another optional node is left out too. A form like
        // [SOURce#]:FREQuency[:CW] would come out as :FREQuency.
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        // The closing bracket has already brought the depth back to 0 here, so it must be excluded
        // by name; an opening one never gets this far. The # is a placeholder, not something a
        // client types.
        if (depth == 0 && c != ']' && c != '#')
            header += c;
    }
    return header;
}

// Every header asked as a query gets its one line: its answer where it is a
// query, the undefined header's error where it is not, the missing
// parameter's where the query names what it asks about.
TEST(Commands, EveryHeaderAskedAsAQueryGetsItsLine)
{
    for (const CommandForm& form : commandForms()) {
        const std::string query = writtenHeader(form.header) + "?";
        SCOPED_TRACE(query);
        // A new instrument for each form, so that no query is answered from a state or an error
        // queue that an earlier one left behind.
        FreshInstrument fresh;
        Instrument& instrument = fresh.instrument;
        Conversation client(testLongestMessage);
        const Ran ran = runMessage(instrument, client, query);
        EXPECT_TRUE(ran.lineEnded);
        // This form must be tested before the queryable ones: its query lacks the name it asks
        // about and rightly answers -109, which the check for a leading minus sign would take for
        // a failure.
        if (form.command == Command::MemoryDefine)
            EXPECT_EQ(ran.answers, "-109,\"Missing parameter\"");
        else if (form.queryable)
            EXPECT_FALSE(ran.answers.starts_with("-")) << ran.answers;
        else
            EXPECT_TRUE(ran.answers.starts_with("-113,\"Undefined header;")) << ran.answers;
    }
}

// Two clients of one board: what one sets of the board, the other sees.
TEST(Crystal, IsTheBoardsForEveryClientAndOutlivesAnothersReset)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation a(testLongestMessage);
    Conversation b(testLongestMessage);
    runMessage(instrument, a, "ROSC:EXT:FREQ 25MHZ;:FREQ:RES PREC;:FREQ 10MHZ");
    // The reset comes from the other client, between a's setting and a's question, so a reset that
    // touched the crystal would show in the next answer.
    runMessage(instrument, b, "*RST");
    EXPECT_EQ(runMessage(instrument, a, "FREQ:OUTP?;:ROSC:EXT:FREQ?").answers,
              "10000000.000;25000000");
    // Client b has never named a crystal itself and has just been reset, yet its output is worked
    // out with the one a set.
    EXPECT_EQ(runMessage(instrument, b, "FREQ 10MHZ;FREQ:OUTP?").answers, "10000000.000");
}

TEST(Status, OperationCompleteWaitsForTheSweepWithoutHoldingTheClient)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    runMessage(instrument, client, "FREQ:MODE SWE;STAR 8MHZ;STOP 8.04MHZ;STEP 20KHZ;:INIT");
    // The 0 shows that *OPC neither held the message up nor reported early. Reading *ESR? also
    // clears it, so the 1 at the end can only have been set after this point.
    EXPECT_EQ(runMessage(instrument, client, "*OPC;*ESR?").answers, "0");
    // The test plays the board's part: it takes the next word of the sweep, from 8 to 8.04 MHz in
    // 20 kHz steps, and reports its frame as sent whole, until the instrument says the sweep is
    // over.
    while (instrument.sweeping()) {
        instrument.frameDone(client.session, instrument.sweepStep(), FrameOutcome::Whole);
        // Comes after frameDone, so the session is also given the conditions that hold once the
        // last frame has ended the sweep.
        client.session.latch(instrument.questionableCondition(), instrument.operationCondition());
    }
    EXPECT_EQ(runMessage(instrument, client, "*ESR?").answers, "1");
}

// Only the transitions the filters let through set an event bit: with NTR
// 32 alone, the VCO coming back inside its range is latched, its leaving not.
TEST(Status, TransitionFiltersChooseWhichEdgesLatch)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    // Called after each change of frequency, so that the session meets the VCO's leaving and its
    // return as two separate edges.
    const auto latch = [&] {
        session.latch(instrument.questionableCondition(), instrument.operationCondition());
    };
    // Turns round the filters' starting values, PTR 32767 and NTR 0, under which the rising edge
    // would be the one to latch.
    runMessage(instrument, client, "STAT:QUES:PTR 0;NTR 32");
    runMessage(instrument, client, "FREQ 2MHZ");
    latch();
    // At 2 MHz the condition is 32 but the event register stays 0, as the rising edge was filtered
    // out.
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?;STAT:QUES?").answers, "32;0");
    runMessage(instrument, client, "FREQ 8MHZ");
    latch();
    // Now the reverse: the condition has gone back to 0, and its falling edge has left 32 in the
    // event register.
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?;STAT:QUES?").answers, "0;32");
}

} // namespace
} // namespace vortak::scpi
