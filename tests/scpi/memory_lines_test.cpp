// The memories file as a person may edit it: each line read, the board's
// lines replaced, everything else kept as it stands.
#include <gtest/gtest.h>

#include "scpi/memory_lines.h"

namespace vortak::scpi {
namespace {

// Reads text in the memories file's format, rewrites it for one board and reads it back.
// readMemoryLines keeps the text of each line with the register or the problem found in it,
// withMemories puts one board's registers into those lines, and memoriesOf picks a board's
// registers out again or names its bad line. Frequencies are in kHz in the file and in Hz in a
// Memory, so 8000.001 becomes 8000001.
const std::string board = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";

struct LineCase {
    const char* name;
    std::string line;
    std::optional<MemoryRegister> contents; // empty: the line is no register
    const char* problem;
};

void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class MemoryLines : public testing::TestWithParam<LineCase> {};

TEST_P(MemoryLines, AreReadAsAPersonWroteThem)
{
    const LineCase& row = GetParam();
    const std::vector<MemoryLine> lines = readMemoryLines(row.line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].problem, row.problem);
    EXPECT_EQ(lines[0].text, row.line);
    // Where no register is expected, the contents are not compared: the problem decides, and it is
    // empty for a comment or a blank line, which are no mistakes.
    if (row.contents) {
        EXPECT_EQ(lines[0].contents, *row.contents);
    }
}

// A dash holds the place of a missing frequency or resolution, so a register may have just a name,
// but it must have one of the two. Words may be parted by several blanks or a tab. A frequency
// must come to whole Hz: 8000.001 passes, 8000.0005 ends in half a Hz and does not.
INSTANTIATE_TEST_SUITE_P(
    Table, MemoryLines,
    testing::Values(
        LineCase{"grid", "COM3 3 15020 GRID", MemoryRegister{Memory{15'020'000, false}, ""}, ""},
        LineCase{"precise_to_the_hz_with_a_name", "COM3  9\t8000.001 PREC ntsc",
                 MemoryRegister{Memory{8'000'001, true}, "ntsc"}, ""},
        LineCase{"a_name_only", "COM3 1 - - pal", MemoryRegister{std::nullopt, "pal"}, ""},
        LineCase{"neither", "COM3 1 - -", std::nullopt,
                 "the register holds neither a frequency nor a name"},
        LineCase{"register_0", "COM3 0 8000 GRID", std::nullopt, "the register is not 1 to 9"},
        LineCase{"register_10", "COM3 10 8000 GRID", std::nullopt, "the register is not 1 to 9"},
        LineCase{"part_of_a_hz", "COM3 1 8000.0005 GRID", std::nullopt,
                 "8000.0005 kHz: a frequency is taken to 1 Hz, three decimals of kHz"},
        LineCase{"a_negative_frequency", "COM3 1 -8000 GRID", std::nullopt,
                 "-8000 kHz: a frequency must be positive"},
        LineCase{"a_decimal_comma", "COM3 1 8000,5 GRID", std::nullopt,
                 "\"8000,5\" is not a decimal number of kHz, such as 14318.18 or 1.5e4"},
        LineCase{"lower_case_resolution", "COM3 1 8000 grid", std::nullopt,
                 "the resolution is not GRID or PREC"},
        LineCase{"a_bad_name", "COM3 1 8000 GRID 4k", std::nullopt,
                 "the name is not 1 to 12 letters, digits and _, starting with a letter"},
        LineCase{"too_few_words", "COM3 1 8000", std::nullopt,
                 "not a board, a register, a frequency in kHz and GRID or PREC, then a name"},
        LineCase{"a_comment", "# COM3 1 8000 GRID", std::nullopt, ""},
        LineCase{"a_blank_line", "  \t", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFile, ReplacesTheBoardsLinesAndKeepsEveryOtherAsItStands)
{
    const std::string text = "# mine\r\n"
                             "COM4 1 9000 GRID\r\n" +
                             board +
                             " 2 8000 GRID\r\n"
                             "COM4 bad line\r\n" +
                             board + " 5 - - old\r\n";
    const std::vector<MemoryLine> lines = readMemoryLines(text);
    // Register 4 is present but empty and gets no line. Registers 2 and 5 are in the old text and
    // not here, so their lines go: the new set replaces the board's lines and is not merged with
    // them.
    const scpi::Memories mine = {
        {1, {Memory{8'000'001, true}, "ntsc"}}, {3, {Memory{10'000'000, false}, ""}}, {4, {}}};
    // The new lines stand where the board's first line was, in register order, with the line
    // ending passed in; the bad line of COM4 stays where it was.
    EXPECT_EQ(withMemories(lines, board, mine, "\r\n"), "# mine\r\n"
                                                        "COM4 1 9000 GRID\r\n" +
                                                            board + " 1 8000.001 PREC ntsc\r\n" +
                                                            board +
                                                            " 3 10000 GRID\r\n"
                                                            "COM4 bad line\r\n");
    const MemoriesRead read =
        memoriesOf(readMemoryLines(withMemories(lines, board, mine, "\n")), board);
    EXPECT_FALSE(read.problem);
    EXPECT_EQ(read.memories, (scpi::Memories{{1, mine.at(1)}, {3, mine.at(3)}}));
}

TEST(MemoryFile, ABadLineOfTheBoardIsNamedAndAnothersIsNot)
{
    const std::vector<MemoryLine> lines =
        readMemoryLines("COM4 1 lots GRID\n" + board + " 1 8000 GRID\n" + board + " 2 x GRID\n");
    EXPECT_EQ(memoriesOf(lines, "COM4").problem->why,
              "line 1: \"lots\" is not a decimal number of kHz, such as 14318.18 or 1.5e4");
    EXPECT_EQ(memoriesOf(lines, board).problem->why,
              "line 3: \"x\" is not a decimal number of kHz, such as 14318.18 or 1.5e4");
    EXPECT_TRUE(memoriesOf(lines, "COM5").memories.empty());
}

TEST(MemoryFile, ANewFileSaysWhatItHolds)
{
    // With no lines to keep, a heading is written first. Its lines start with #, so they read back
    // as comments.
    EXPECT_EQ(withMemories({}, "COM3", {{2, {Memory{8'000'000, false}, ""}}}, "\n"),
              "# vortak-scpi's memories (*SAV 1 to 9): a board, a register, the frequency in "
              "kHz,\n# GRID or PREC, then the register's name\nCOM3 2 8000 GRID\n");
}

} // namespace
} // namespace vortak::scpi
