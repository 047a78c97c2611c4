// The instrument's language as a lab script meets it: forms of headers,
// numbers and suffixes, the error each mistake gives, and the frames sent.
#include <gtest/gtest.h>

#include "tests/scpi/instrument_runner.h"

namespace vortak::scpi {
namespace {

// Sends lab-script messages through a Conversation to an Instrument and compares the answers, the
// queued errors and the frames asked for. The table rows go through checkCase, which builds a new
// instrument and conversation per row, so rows cannot influence one another. The tests after the
// table keep one pair across several messages, so their order of calls matters: the error queue,
// the status bits and the frequency set carry over from one message to the next.
class Messages : public testing::TestWithParam<Case> {};

TEST_P(Messages, GiveTheirAnswersErrorsAndFrames) { checkCase(GetParam()); }

// 8000 kHz: the window's grid (the default) gives the window's word, the
// precise plan takes the lowest RDW.
const std::vector<std::string> a8000 = {"A 56 6 3"};
const std::vector<std::string> precise8000 = {"A 56 2 1"};

// A header is looked up below the path the previous one left, then from the root: FREQ? after
// :ROSC:EXT:FREQ 10000000 answers the reference's 10000000, yet ROSC:EXT:FREQ? after ROSC:EXT:FREQ
// MIN is still found. A command error drops the rest of its message, so 13 MHz after BOGUS is not
// sent; an execution error such as -222 lets *OPC? answer. The NUL row passes its length, 10,
// because a plain literal would end at the NUL. Row names become test names, so they must be
// unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    testing::Values(
        Case{"identity", "*IDN?", "Vortak,vortak-scpi,/dev/ttyUSB0,0", {}, {}},
        Case{"long_form_with_every_optional_node", ":SOURce:FREQuency:CW 8000000", "", {}, a8000},
        Case{"short_form", "FREQ 8000000", "", {}, a8000},
        Case{"lower_case", "freq:cw 8mhz", "", {}, a8000},
        Case{"mixed_case_long_form", "Source:Frequency 8000 khz", "", {}, a8000},
        Case{"nr2_with_suffix_without_blank", "FREQ 8.000MHZ", "", {}, a8000},
        Case{"nr3", "FREQ 8.0E+06", "", {}, a8000},
        Case{"nr3_in_mhz", "FREQ 0.8e1 MHz", "", {}, a8000},
        Case{"query_gives_the_frequency_set", "FREQ 8MHZ;FREQ?", "8000000", {}, a8000},
        Case{"query_before_any_frame_is_not_a_number", "FREQ?", "9.91E+37", {}, {}},
        Case{"queries_answered_in_order", "*OPC?;FREQ:MODE?;FREQ:RES?", "1;CW;GRID", {}, {}},
        Case{"relative_header_below_the_path",
             "FREQ:STAR 3MHZ;STOP 4MHZ;:FREQ:STOP?",
             "4000000",
             {},
             {}},
        Case{"leading_colon_reads_from_the_root", "FREQ:STAR 3MHZ;:FREQ:STAR?", "3000000", {}, {}},
        Case{"minimum_and_maximum_of_the_reference",
             "ROSC:EXT:FREQ MIN;ROSC:EXT:FREQ?;"
             ":ROSC:EXT:FREQ MAX;:ROSC:EXT:FREQ?",
             "5000000;27000000",
             {},
             {}},
        Case{"bare_number_is_in_hz",
             "FREQ:STAR 3000000;STAR?;:ROSC:EXT:FREQ 10000000;FREQ?",
             "3000000;10000000",
             {},
             {}},
        Case{"event_status_enable_keeps_every_bit", "*ESE 255;*ESE?", "255", {}, {}},
        Case{"nineteen_digits_are_out_of_range", "FREQ 9999999999999999999", "", {-222}, {}},
        Case{"trailing_semicolon", "*OPC?;", "1", {}, {}},
        Case{"precise_plan_by_command",
             "FREQ:RES PREC;:FREQ 8000 KHZ;FREQ?",
             "8000000",
             {},
             precise8000},
        Case{"undefined_header_drops_the_rest_and_answers_the_query",
             "FREQX 1;*OPC?",
             "-113,\"Undefined header;FREQX\"",
             {-113},
             {}},
        Case{"unknown_query_is_answered_with_its_error",
             "FREQ:BOGUS?",
             "-113,\"Undefined header;FREQ:BOGUS?\"",
             {-113},
             {}},
        Case{"failed_query_answers_its_error_in_its_place",
             "*OPC?;*IDN? 1;*OPC?",
             "1;-108,\"Parameter not allowed\"",
             {-108},
             {}},
        Case{"command_error_sends_nothing_after_it",
             "FREQ 12 MHz;BOGUS;FREQ 13 MHz",
             "",
             {-113},
             {"A 56 8 2"}},
        Case{"execution_error_does_not_drop_the_rest", "FREQ 1 HZ;*OPC?", "1", {-222}, {}},
        Case{"set_of_a_query_only_header", "*IDN", "", {-113}, {}},
        Case{"query_of_a_set_only_header", "*RST?", "-113,\"Undefined header;*RST?\"", {-113}, {}},
        Case{"syntax_error_drops_the_rest",
             "FREQ,1;*OPC?",
             "-102,\"Syntax error;FREQ,1\"",
             {-102},
             {}},
        Case{"the_path_starts_at_the_root_with_each_message",
             "FREQ:STAR 3MHZ\nSTOP 4MHZ",
             "",
             {-113},
             {}},
        Case{"a_crystal_setting_leaves_no_path_for_the_next_message",
             "ROSC:EXT:FREQ 20MHZ\nFREQ 8MHZ",
             "",
             {},
             a8000},
        Case{"empty_parameter", "FREQ 1,,2", "", {-102}, {}},
        Case{"missing_parameter", "FREQ", "", {-109}, {}},
        Case{"parameter_not_allowed", "FREQ 8MHZ,9MHZ", "", {-108}, {}},
        Case{"parameter_on_a_plain_query", "*IDN? 1", "-108,\"Parameter not allowed\"", {-108}, {}},
        Case{"invalid_suffix", "FREQ 8 MV", "", {-131}, {}},
        Case{"suffix_where_none_is_taken", "*ESE 1 HZ", "", {-138}, {}},
        Case{"not_a_number", "FREQ lots", "", {-104}, {}},
        Case{"invalid_character_data", "FREQ:MODE SIDEWAYS", "", {-141}, {}},
        Case{"below_the_reachable_range", "FREQ 1 HZ", "", {-222}, {}},
        Case{"grid_above_120_mhz", "FREQ:RES GRID;:FREQ 121MHZ", "", {-222}, {}},
        Case{"reference_outside_5_to_27_mhz", "ROSC:EXT:FREQ 28MHZ", "", {-222}, {}},
        Case{"mnemonic_too_long", "FREQUENCYFREQUENCY 1", "", {-112}, {}},
        Case{"non_ascii_byte", "FREQ 8\xc2\xb5HZ", "", {-101}, {}},
        Case{"nul_byte", std::string("FREQ 8\0MHZ", 10), "", {-101}, {}},
        Case{"store_needs_a_frequency_first", "*SAV 0", "", {-221}, {}},
        Case{"store_past_register_9", "FREQ 8MHZ;*SAV 10", "", {-222}, a8000},
        Case{"store_sends_the_word_the_chip_has",
             "FREQ 8MHZ;*SAV 0",
             "",
             {},
             {"A 56 6 3", "B 56 6 3"}},
        Case{"init_in_cw_mode", "INIT", "", {-221}, {}},
        Case{"vco_below_55_mhz_is_a_warning_and_the_frame_goes",
             "FREQ:RES GRID;:FREQ 2MHZ;STAT:QUES:COND?",
             "32",
             {100},
             {"A 56 5 16"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Errors, QueueOverflowReplacesTheNewestAndKeepsTheOldest)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    std::string message;
    for (int i = 0; i < 20; ++i)
        message += "FREQ;";
    // A FREQ without its parameter queues one -109, and each is a message of its own.
    // ErrorQueue::capacity must stay below 20 for this to overflow: at exactly 20 the errors would
    // just fit and no -350 would appear.
    for (int i = 0; i < 20; ++i)
        runMessage(instrument, client, "FREQ");
    // The newest slot is the one given up. With a capacity of 16, for example, this would be
    // fifteen -109 and then a single -350, however many errors followed.
    std::vector<int> expected(ErrorQueue::capacity - 1, -109);
    expected.push_back(-350);
    EXPECT_EQ(drainErrors(session), expected);
    EXPECT_EQ(runMessage(instrument, client, "SYST:ERR?").answers, "0,\"No error\"");
}

// The two mistakes are separate messages because a command error drops the units after it: joined
// by a semicolon, FREQ 1 THZ would not be read. *ESR? is 32, the standard's command error bit, set
// once for both, since -113 and -131 belong to the same class.
TEST(Errors, ReadBackWithTheStandardWording)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    runMessage(instrument, client, "FREQX\nFREQ 1 THZ");
    EXPECT_EQ(runMessage(instrument, client, "SYST:ERR?;SYST:ERR:NEXT?;*ESR?").answers,
              "-113,\"Undefined header;FREQX\";-131,\"Invalid suffix\";32");
}

// The error's detail is the text as sent, quotes included. Inside the quoted answer each of those
// is written twice, so the answer ends in three: a doubled one and the closing one.
TEST(Errors, AreStringsWithTheirDoubleQuotesDoubled)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    runMessage(instrument, client, "FREQ\"8\"");
    EXPECT_EQ(runMessage(instrument, client, "SYST:ERR?").answers,
              "-102,\"Syntax error;FREQ\"\"8\"\"\"");
}

TEST(Status, VcoOutsideItsRangeShowsInQuestionable)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    // Bit 32 is what a VCO outside its range raises. Without enabling it here, the questionable
    // event would not reach the status byte and *STB? would answer 4 instead of 12.
    session.questionableEnable = 32;
    runMessage(instrument, client, "FREQ:RES GRID;:FREQ 2MHZ");
    session.latch(instrument.questionableCondition(), instrument.operationCondition());
    // The status byte is 12: 4 for the warning still queued and 8 for the enabled questionable
    // event. *STB? has to come before STAT:QUES?, as reading the event register clears it, which
    // the second STAT:QUES? shows with its 0.
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?;*STB?;STAT:QUES?;STAT:QUES?").answers,
              "32;12;32;0");
}

// A lost board gives error 200 and condition bit 512. The frame did not go out whole, so no
// frequency counts as set and FREQ? answers 9.91E+37, the standard's value for not a number.
TEST(Status, ALostBoardShowsAndStaysUntilReopened)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    runMessage(instrument, client, "FREQ 8MHZ", FrameOutcome::Lost);
    EXPECT_EQ(drainErrors(session), std::vector<int>{200});
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?;FREQ?").answers, "512;9.91E+37");
    // The runner reports the reopening as a success before it runs the next unit, so the condition
    // query in the same message already sees the bit gone.
    EXPECT_EQ(runMessage(instrument, client, "SYST:COMM:SER:REOP;STAT:QUES:COND?").answers, "0");
}

TEST(Status, AStalledLineIsSaidAndClearsWithTheNextWholeFrame)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    Session& session = client.session;
    runMessage(instrument, client, "FREQ 8MHZ", FrameOutcome::Stalled);
    EXPECT_EQ(drainErrors(session), std::vector<int>{201});
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?;FREQ?").answers, "1024;9.91E+37");
    // No outcome is given, so this frame goes out whole by default; that alone clears bit 1024,
    // with no reopening.
    runMessage(instrument, client, "FREQ 8MHZ");
    // The condition is back to 0, but the event status still holds 8, the device-dependent error
    // bit set by 201: neither draining the queue nor a whole frame clears it.
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?;*ESR?").answers, "0;8");
}

// A frame that went out after an earlier run's frame in doubt was settled is
// set, but never as a clean success: the client reads the doubt with SYST:ERR?.
TEST(Status, AFrameAfterAnEarlierFrameInDoubtSetsItsWordAndSaysTheDoubt)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    runMessage(instrument, client, "FREQ 8MHZ", FrameOutcome::WholeAfterDoubt);
    // FREQ? gives 8000000 because the word counts as set, where a stalled or lost frame leaves
    // 9.91E+37. The doubt shows as 8 in the event status and as a single queued 203.
    EXPECT_EQ(runMessage(instrument, client, "FREQ?;*ESR?;SYST:ERR?;SYST:ERR?").answers,
              "8000000;8;203,\"Earlier frame in doubt;an earlier run was ended handing a "
              "frame to the board; settled, then this frame went out\";0,\"No error\"");
}

TEST(Status, AStalledLineClearsWithAReopening)
{
    FreshInstrument fresh;
    Instrument& instrument = fresh.instrument;
    Conversation client(testLongestMessage);
    runMessage(instrument, client, "FREQ 8MHZ", FrameOutcome::Stalled);
    EXPECT_EQ(runMessage(instrument, client, "STAT:QUES:COND?").answers, "1024");
    EXPECT_EQ(runMessage(instrument, client, "SYST:COMM:SER:REOP;STAT:QUES:COND?").answers, "0");
    // Stalled a second time, since the reopening has already cleared the first stall and *RST
    // would have nothing left to clear.
    runMessage(instrument, client, "FREQ 8MHZ", FrameOutcome::Stalled);
    EXPECT_EQ(runMessage(instrument, client, "*RST;STAT:QUES:COND?").answers, "0");
}

} // namespace
} // namespace vortak::scpi
