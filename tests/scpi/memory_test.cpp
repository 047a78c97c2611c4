// The memories: *SAV and *RCL of registers 1 to 9, kept for the board in the
// user's configuration, their names, and the board's crystal kept there too.
#include <gtest/gtest.h>

#include "tests/scpi/instrument_runner.h"

namespace vortak::scpi {
namespace {

// Saves, recalls, names and deletes registers through messages, and keeps the board's crystal the
// same way. Both tables run through checkCase; the later tests reach into the store of a
// FreshInstrument, where the registers and the crystal end up, to check it, carry it to a second
// instrument or make it fail.
class Memories : public testing::TestWithParam<Case> {};

TEST_P(Memories, GiveTheirAnswersErrorsAndFrames) { checkCase(GetParam()); }

const std::string a8000 = "A 56 6 3"; // the window's words for 8000 and 9000 kHz
const std::string a9000 = "A 56 5 2";

// *RCL sends an A frame as FREQ does, and *SAV 1 to 9 sends none. In the resolution row *RST comes
// before *RCL 2, so PREC and the second precise word must come from the register. A number out of
// range gives -222, an empty register or a running sweep -221. MEM:NST? answers 10 because
// register 0 counts too.
INSTANTIATE_TEST_SUITE_P(
    Registers, Memories,
    testing::Values(
        Case{"a_register_saved_and_recalled_sends_no_store_frame",
             "FREQ 8MHZ;*SAV 3;FREQ 9MHZ;*RCL 3;FREQ?",
             "8000000",
             {},
             {a8000, a9000, a8000}},
        Case{"register_9_is_the_last", "FREQ 8MHZ;*SAV 9;*RCL 9", "", {}, {a8000, a8000}},
        Case{"register_10_is_out_of_range", "FREQ 8MHZ;*SAV 10;*RCL 10", "", {-222, -222}, {a8000}},
        Case{"a_negative_register", "*RCL -1", "", {-222}, {}},
        Case{"a_register_is_a_number", "*SAV ONE", "", {-104}, {}},
        Case{"an_empty_register", "*RCL 4", "", {-221}, {}},
        Case{"saving_needs_a_frequency_first", "*SAV 1", "", {-221}, {}},
        Case{"recalling_gives_the_resolution_back",
             "FREQ:RES PREC;:FREQ 8000001;*SAV 2;*RST;*RCL 2;FREQ:RES?;FREQ?",
             "PREC;8000001",
             {},
             {"A 56 2 1", "A 56 2 1"}},
        Case{"a_sweep_running_locks_the_registers",
             "FREQ 8MHZ;FREQ:MODE SWE;:INIT;*SAV 1;*RCL 1",
             "",
             {-221, -221},
             {a8000}},
        Case{"as_many_states_as_registers", "MEM:NST?", "10", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// DEF? and CAT? are read below MEM:STAT, the path left by the unit before. A name belongs to one
// register, so "pal" given to 4 leaves 1, and a register may have a name without a frequency.
// Deleting takes the frequency as well as the name, so *RCL 1 and *RCL 2 find nothing and send no
// frame.
INSTANTIATE_TEST_SUITE_P(
    Names, Memories,
    testing::Values(
        Case{"a_name_gives_its_register", "MEM:STAT:DEF \"ntsc\",3;DEF? 'ntsc'", "3", {}, {}},
        Case{"a_name_moves_to_its_new_register",
             "MEM:STAT:DEF \"pal\",1;DEF \"ntsc\",2;DEF \"pal\",4;CAT?",
             "\"ntsc\",2,\"pal\",4",
             {},
             {}},
        Case{"an_empty_catalogue", "MEM:STAT:CAT?", "\"\"", {}, {}},
        Case{"an_unknown_name_is_answered_with_its_error",
             "MEM:STAT:DEF? \"ntsc\"",
             "-224,\"Illegal parameter value;no register is named ntsc\"",
             {-224},
             {}},
        Case{"a_name_starts_with_a_letter", "MEM:STAT:DEF \"4k\",1", "", {-224}, {}},
        Case{"a_name_of_13_characters", "MEM:STAT:DEF \"abcdefghijklm\",1", "", {-224}, {}},
        Case{"a_name_of_12_characters",
             "MEM:STAT:DEF \"abcdefghijkl\",1;DEF? \"abcdefghijkl\"",
             "1",
             {},
             {}},
        Case{"a_name_is_a_string", "MEM:STAT:DEF ntsc,1", "", {-104}, {}},
        Case{"a_name_and_a_register", "MEM:STAT:DEF \"ntsc\"", "", {-109}, {}},
        Case{"the_eeprom_takes_no_name", "MEM:STAT:DEF \"ntsc\",0", "", {-222}, {}},
        Case{"deleting_by_name_or_register_empties_it",
             "FREQ 8MHZ;*SAV 1;*SAV 2;MEM:STAT:DEF \"a\",1;DEL \"a\";DEL 2;CAT?;*RCL 1;*RCL 2",
             "\"\"",
             {-221, -221},
             {a8000}},
        Case{"deleting_an_unknown_name", "MEM:STAT:DEL \"a\"", "", {-224}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A second run of the server on the same board finds the registers kept.
TEST(Memories, AreKeptForTheBoardBetweenRuns)
{
    FreshInstrument first;
    Conversation client(testLongestMessage);
    runMessage(first.instrument, client, "FREQ 9MHZ;*SAV 5;MEM:STAT:DEF \"nine\",5");
    const Memory nine{9'000'000, false};
    // The type needs its scpi:: here, since a plain Memories would find the fixture of the same
    // name.
    EXPECT_EQ(first.store.kept, (scpi::Memories{{5, {nine, "nine"}}}));

    FreshInstrument second;
    // The kept registers are the one thing the two runs share, so the answers below can come from
    // nowhere else.
    second.store.kept = first.store.kept;
    Conversation later(testLongestMessage);
    const Ran ran = runMessage(second.instrument, later, "*RCL 5;FREQ?;MEM:STAT:CAT?");
    EXPECT_EQ(ran.answers, "9000000;\"nine\",5");
    EXPECT_EQ(ran.frames, std::vector<std::string>{a9000});
}

// Where the configuration cannot be read or written, nothing is taken for
// done: the register is not saved, the crystal not used.
TEST(Memories, AConfigurationThatCannotBeWrittenIsSaidAndNothingChanges)
{
    FreshInstrument fresh;
    fresh.store.problem = StoreProblem{"cannot write /home/a/.config/vortak/memories"};
    Conversation client(testLongestMessage);
    const Ran ran = runMessage(fresh.instrument, client,
                               "FREQ 8MHZ;*SAV 1;*RCL 1;MEM:STAT:DEF \"a\",1;"
                               ":ROSC:EXT:FREQ 25MHZ;ROSC:EXT:FREQ?;:SYST:BOAR:CRYS?");
    EXPECT_EQ(ran.answers, "20000000;-250,\"Mass storage error;cannot write "
                           "/home/a/.config/vortak/memories\"");
    // Five units need the store and each gives its own -250: *SAV, *RCL, DEF, setting the crystal
    // and CRYS?. These errors do not drop the rest of the message. FREQ 8MHZ does not need the
    // store, so its frame goes, and the reference stays at 20 MHz.
    EXPECT_EQ(drainErrors(client.session), (std::vector<int>{-250, -250, -250, -250, -250}));
    EXPECT_EQ(ran.frames, std::vector<std::string>{a8000});
}

// ROSC:EXT:FREQ keeps the board's crystal where vortak-cli reference does,
// and SYSTem:BOARd:CRYStal? reads it back; DEFault takes it out.
TEST(Crystal, IsKeptForTheBoardAndReadBack)
{
    FreshInstrument fresh;
    Conversation client(testLongestMessage);
    Instrument& instrument = fresh.instrument;
    EXPECT_EQ(runMessage(instrument, client, "SYST:BOAR?;BOAR:CRYS?").answers,
              "\"/dev/serial/by-id/usb-test-port0\";9.91E+37");
    EXPECT_EQ(runMessage(instrument, client,
                         "ROSC:EXT:FREQ 19999.952 KHZ;:SYST:BOAR:CRYS?;:ROSC:EXT:FREQ?")
                  .answers,
              "19999952;19999952");
    EXPECT_EQ(fresh.store.crystalHz, 19'999'952);
    // DEF removes the kept crystal, so CRYS? answers not a number, while the reference in use
    // falls back to 20 MHz: what is kept and what is used are asked for separately.
    EXPECT_EQ(runMessage(instrument, client, "ROSC:EXT:FREQ DEF;:SYST:BOAR:CRYS?;:ROSC:EXT:FREQ?")
                  .answers,
              "9.91E+37;20000000");
    EXPECT_EQ(fresh.store.crystalHz, std::nullopt);
    EXPECT_TRUE(drainErrors(client.session).empty());
}

} // namespace
} // namespace vortak::scpi
