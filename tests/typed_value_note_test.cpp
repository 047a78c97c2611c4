/*
 * Feeds typed frequency texts to typedValueNote one by one and compares the whole sentence that
 * comes back, so a change of wording, number format or quoting shows up here. The table carries
 * the cases and a single test walks it.
 */
#include <gtest/gtest.h>

#include "plan/typed_value_note.h"

namespace vortak {
namespace {

struct NoteRow {
    const char* shows;
    const char* typed;
    // Empty where nothing is to be said: the text must be understood to its end and its number
    // must already lie on the grid.
    const char* note;
};

// The grid step is 20 kHz: 15030 / 20 = 751.5 goes to the even 752, hence 15040, and 119990 / 20 =
// 5999.5 goes to 6000, hence 120000. The long quotes fit a limit of twelve bytes, not characters:
// "5000 " and three two-byte letters make 11, and a fourth would make 13.
const NoteRow noteRows[] = {
    {"a number on the grid says nothing", "15020", ""},
    {"blanks inside say nothing", "12 000", ""},
    {"an exponent says nothing", "1e4", ""},
    {"the box's own unit says nothing", "5000 kHz", ""},
    {"the unit in capitals says nothing", "5000KHZ", ""},
    {"another unit is ignored and bounded", "15 MHz",
     "read 15 from \"15 MHz\"; set 2000 kHz, the lowest"},
    {"a decimal comma ends the number", "15,020",
     "read 15 from \"15,020\"; set 2000 kHz, the lowest"},
    {"ignored text on a number set as typed", "5000abc",
     "read 5000 from \"5000abc\"; set 5000 kHz"},
    {"a fraction below the lowest", "86.42", "read 86.42; set 2000 kHz, the lowest"},
    {"above the highest", "150200", "read 150200; set 120000 kHz, the highest"},
    {"a half step goes to the even neighbour", "15030",
     "read 15030; set 15040 kHz, the nearest on the 20 kHz grid"},
    {"a fraction rounds to the grid", "15020.5",
     "read 15020.5; set 15020 kHz, the nearest on the 20 kHz grid"},
    {"just below the lowest rounds up to it", "1990", "read 1990; set 2000 kHz, the lowest"},
    {"just below the highest rounds up to it", "119990",
     "read 119990; set 120000 kHz, the nearest on the 20 kHz grid"},
    {"negative", "-5", "read -5; set 2000 kHz, the lowest"},
    {"a number beyond a double in six figures", "-1e400",
     "read -1.79769e+308; set 2000 kHz, the lowest"},
    {"a number far above in six figures", "123456789012",
     "read 1.23457e+11; set 120000 kHz, the highest"},
    {"no number", "abc", "no number in \"abc\"; set 2000 kHz, the lowest"},
    {"an empty box", "", "no number in \"\"; set 2000 kHz, the lowest"},
    {"a sign alone", "-", "no number in \"-\"; set 2000 kHz, the lowest"},
    {"a long text is quoted by its beginning", "5000 and then a long explanation",
     "read 5000 from \"5000 and the…\"; set 5000 kHz"},
    {"the quote never splits a character", "5000 ÄÄÄÄÄÄ",
     "read 5000 from \"5000 ÄÄÄ…\"; set 5000 kHz"},
};

TEST(TypedValueNote, SaysWhatWasReadAndSetWhenItSurprises)
{
    for (const NoteRow& row : noteRows) {
        // Names the row in a failure, since all rows share one assertion.
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(typedValueNote(row.typed), row.note);
    }
}

} // namespace
} // namespace vortak
