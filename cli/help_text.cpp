/*
 * Puts together the usage lines and the help from tables of commands, options and notes. A command
 * refers to its options and notes by key, and the general help and a command's own help pass their
 * keys through the same two functions, which pick the matching texts. The option keys also answer
 * takesOption, so a command's help and the answer to whether it takes an option come from one
 * list. Adding an option to a command therefore means a key in its row and, for the help, a text
 * under that key in the options table.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <vector>

#include "link/platform_words.h"

namespace vortak::cli {

namespace {

// A row of the commands table. It holds plain pointers, so the texts must live as long as the
// table does.
struct Command {
    // Padded to 10 characters in the command list, so at most 9 leave a blank before the summary;
    // \"reference\" has exactly 9.
    const char* name;
    std::vector<const char*> usage; // after "vortak-cli "
    // Each later line must start with exactly 12 blanks, the indent that summaryAfter searches
    // for.
    const char* summary;            // wrapped to follow "  plan      "
    // Keys into the options table, without the leading dashes; takesOption looks here as well.
    std::vector<const char*> options;
    // Keys into the notes table; when empty, the command's help leaves out the whole paragraph.
    std::vector<const char*> notes;
    const char* example;
};

// The order here is the order of the usage lines, the command list and the examples. The table is
// filled at program start, so the functions below must not be called from the initialiser of a
// global in another source file, which might run earlier.
const std::vector<Command> commands = {
    {"plan",
     {"plan [--port PORT] [--csv | --json] (--all | KHZ...)",
      "plan --precise [--ref KHZ | --port PORT] [--csv | --json] KHZ..."},
     "what the window would show and send for each frequency, and what\n"
     "            the chip makes of it",
     {"all", "csv", "json", "precise", "ref", "port"},
     {"khz", "crystal-port"},
     "plan --precise --json 14318.18 24576"},
    {"set",
     {"set [--precise [--ref KHZ]] (KHZ | @NAME) --port PORT [--store] [--wait SECONDS] [--json]"},
     "sends the apply frame to PORT, and with --store then the store frame",
     {"precise", "ref", "port", "store", "wait", "json"},
     {"khz", "port", "preset"},
     words::cliSetExample},
    {"sweep",
     {"sweep [--precise [--ref KHZ]] FROM TO STEP --port PORT --dwell MS [--json]"},
     "one apply frame per step from FROM to TO, on one opening of PORT",
     {"precise", "ref", "port", "dwell", "json"},
     {"khz", "step", "port"},
     words::cliSweepExample},
    {"list",
     {"list [--precise [--ref KHZ]] FILE --port PORT --dwell MS [--repeat N] [--json]"},
     "one apply frame for each frequency of FILE, on one opening of PORT,\n"
     "            every one planned before the first goes out",
     {"precise", "ref", "port", "dwell", "repeat", "json"},
     {"khz", "list", "port"},
     "list frequencies.txt --port 3 --dwell 500 --repeat 3"},
    {"decode",
     {"decode [--ref KHZ | --port PORT] [--json] BYTE1 BYTE2 BYTE3...",
      "decode --csv [--ref KHZ | --port PORT] [FILE]"},
     "what the chip makes of programming words, such as ones read from\n"
     "            the board's EEPROM, and whether the datasheet allows them",
     {"ref", "port", "json", "csv"},
     {"byte", "column", "crystal-port"},
     "decode 60 88 47"},
    {"plot",
     {"plot [--precise [--ref KHZ]] [--port PORT] [FROM TO] --svg FILE"},
     "a chart of the output's error in ppm across FROM to TO (2000 to\n"
     "            120000 kHz unless given), the VCO's out-of-range stretches shaded",
     {"precise", "ref", "port", "svg"},
     {"plot", "crystal-port"},
     "plot --svg error.svg"},
    {"preset",
     {"preset save NAME KHZ", "preset list"},
     "names a frequency for set @NAME, in the user's presets file, or\n"
     "            lists them",
     {},
     {"preset"},
     "preset save ntsc 14318.18"},
    {"reference",
     {"reference BOARD KHZ", "reference BOARD PPMppm", "reference BOARD --clear", "reference"},
     "keeps the measured crystal of the board at BOARD (a port as --port\n"
     "            takes it), which --precise --port BOARD then plans for; or lists them",
     {"clear"},
     {"crystal"},
     "reference 3 -2.4ppm"},
    {"ports",
     {"ports [--json] [--access]"},
     words::cliPortsSummary,
     {"json", "access"},
     {},
     "ports"},
};

// The key that commands use, and the text printed for it. Each text brings its own closing line
// break, since optionsText puts nothing between two of them.
struct Option {
    const char* name;
    const char* help; // from the option's column on, wrapped with its indent
};

// Printed in this order, whatever the order of the keys in a command's row. A text is shared by
// the commands that take the option, so it names them where they differ.
const std::vector<Option> options = {
    {"all", "  --all          plan: every slider frequency, 2000 to 120000 kHz in steps of 20\n"},
    {"csv", "  --csv          plan, decode: comma-separated values with a header row;\n"
            "                 decode then reads a column of words from FILE, or standard\n"
            "                 input when FILE is - or not given\n"},
    {"json", "  --json         plan, decode, ports, set, sweep, list: JSON Lines, one\n"
             "                 object per frequency, word, port or frame sent; a frame's\n"
             "                 tells an earlier run's frame in doubt\n"
             "                 (earlier_frame_in_doubt)\n"},
    {"precise", "  --precise      plan, set, sweep, plot: the setting of any output divider,\n"
                "                 RDW and VDW whose output is nearest KHZ, to 1 Hz, with the VCO\n"
                "                 inside 55 to 400 MHz, instead of the window's 20 kHz grid;\n"
                "                 with --port and no --ref, for the board's kept crystal\n"},
    {"ref", "  --ref KHZ      with --precise, and decode: the reference crystal, 5000 to\n"
            "                 27000 kHz as the datasheet allows; 20000 when not given\n"},
    {"access", words::cliAccessOption},
    {"port", "  --port PORT    set, sweep, list: the board's port; plan, decode, plot: the\n"
             "                 board whose kept crystal (reference) the output is for\n"},
    {"store", "  --store        set: then make the board store the word in its EEPROM\n"},
    {"wait", "  --wait SECONDS set: how long a stalled line may hold each frame (the bytes a\n"
             "                 frame cut earlier still owes the board go first), 2 unless given\n"},
    {"dwell", "  --dwell MS     sweep, list: the pause from the end of one frame to the next\n"},
    {"repeat", "  --repeat N     list: the times through the list, 1 unless given\n"},
    {"clear", "  --clear        reference: forget the crystal kept for BOARD\n"},
    {"svg", "  --svg FILE     plot: the file the chart is written to, whole or not at all;\n"
            "                 - for standard output\n"},
};

// Kept out of the table so that it follows the chosen options in each help text, also for preset,
// which has no options of its own.
const char* helpAndVersion = "  -h, --help     this help; after a command, that command's help\n"
                             "  -v, --version  the version\n";

// Where each board's crystal is kept, and under which of its names.
#ifdef _WIN32
const char* const crystalKeeping =
    "%APPDATA%\\Vortak\\crystals.txt, a board and its crystal a line, with a point\n"
    "before the decimals, to edit by hand; a board under its COMn name.\n";
#else
const char* const crystalKeeping =
    "$XDG_CONFIG_HOME/vortak/crystals (~/.config/vortak/crystals), on Windows\n"
    "%APPDATA%\\Vortak\\crystals.txt, a board and its crystal a line, with a point\n"
    "before the decimals, to edit by hand; a board under its /dev/serial/by-id\n"
    "link where it has one, else its device.\n";
#endif

// Joined at run time, because crystalKeeping is a pointer and cannot be merged with the literals
// before it. The notes table keeps a pointer to this string's characters, so it must be defined
// before that table, as globals of one source file are initialised in order, and must not change
// afterwards.
const std::string crystalNote =
    std::string("KHZ is the board's crystal as measured, 5000 to 27000 kHz to 1 Hz, such\n"
                "as 19999.952; PPMppm its correction of 20000 kHz within +-1000 ppm, such\n"
                "as -2.4ppm, to the nearest Hz. set, sweep and list --precise --port BOARD\n"
                "without --ref plan for it; plan, decode and plot --port BOARD, and ports,\n"
                "report the output for it. They are kept in\n") +
    crystalKeeping;

// A paragraph of explanation under the key that commands use, written once for the commands that
// share it. As with options, the closing line break belongs to the text.
struct Note {
    const char* name;
    const char* text;
};

// Printed in this order too: the general help shows the whole table, a command's help the notes
// its row names.
const std::vector<Note> notes = {
    {"khz", "KHZ is a decimal number of kHz, such as 14318.18 or 1.5e4. On the grid it\n"
            "is 2000 to 120000, moved to the nearest 20 kHz step; with --precise it is\n"
            "taken to 1 Hz, 2750 to 100000 from a 20000 kHz reference. Each output\n"
            "says what the chip makes and its ppm against KHZ as given.\n"},
    {"step", "STEP is a multiple of 20 on the grid, any step to 1 Hz with --precise;\n"
             "when TO is not a whole number of steps from FROM, the sweep ends at the\n"
             "last step before TO and says so.\n"},
    {"port", words::cliPortNote},
    {"byte", "BYTE is 0 to 255, in decimal or in hexadecimal after 0x.\n"},
    {"column", "With --csv, each line of FILE is a word: three bytes (blanks or commas\n"
               "between) or the 24-bit word in hexadecimal (0x3C582F, 3c582f). A first\n"
               "line of names is a header: the words are then its column word, or its\n"
               "columns byte1, byte2 and byte3, as plan --csv writes them. Blank lines\n"
               "and lines starting with # are passed over; a line that is no word is\n"
               "named, the others are decoded, and the status is 1.\n"},
    {"list", "FILE (- for standard input) holds a frequency in kHz a line and after\n"
             "it, optionally, that line's own dwell in ms: \"14318.18 500\". Blank lines\n"
             "and lines starting with # are passed over. A line that cannot be used\n"
             "is named, and nothing is sent.\n"},
    {"crystal", crystalNote.c_str()},
    {"crystal-port", "With --port PORT and no --ref, the output (and with --precise the plan) is\n"
                     "for the crystal kept for the board at PORT with reference, or 20000 kHz\n"
                     "when none is kept; the word on the grid stays the window's. A board that\n"
                     "is not at PORT is refused, and nothing is planned.\n"},
    {"preset", "@NAME is the frequency saved with preset save NAME KHZ, read from\n"
               "$XDG_CONFIG_HOME/vortak/presets (~/.config/vortak/presets), on Windows\n"
               "%APPDATA%\\Vortak\\presets.txt: a name and kHz a line, such as\n"
               "\"ntsc 14318.18\", with a point before the decimals, to edit by hand.\n"},
    {"plot", "plot draws a dot for each slider frequency from FROM to TO, or with\n"
             "--precise for 2000 equal steps of whole Hz (20 kHz at most), against\n"
             "a ppm axis that is logarithmic beyond a small unit; it shades where the\n"
             "window's word runs the VCO outside 55 to 400 MHz, or with --precise\n"
             "where no setting keeps it inside. Its colours follow the reader's light\n"
             "or dark scheme.\n"},
};

// Closes both the general help and a command's own; the part on signals comes from the platform's
// words.
const std::string exitStatus =
    std::string("Exit status: 0 done; 1 the port failed, or plan skipped a frequency it could\n"
                "not plan (each is named), plot could not write its file, or decode --csv\n"
                "could not read a file or a line of it; 2 bad usage or a value that cannot\n"
                "be used;") +
    words::cliSignalStatus;

// The name must match in full and in case. An unknown one gives nullptr; otherwise the pointer is
// to a row of the constant table and stays valid.
const Command* commandNamed(const std::string& name)
{
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& command) { return command.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

// The summary, whose lines follow the command list's "  plan      ", with
// its later lines moved to follow a heading of the width given instead.
std::string summaryAfter(std::string summary, std::size_t width)
{
    // Twelve is the width of the list's first column: 2 blanks and a name padded to 10.
    const std::string listIndent = "\n" + std::string(12, ' ');
    // For plan the width is 6, the length of \"plan: \", so each later line goes from 12 blanks to
    // 6. The search resumes one past the break just rewritten; with a width of 12 or more, the
    // same place would otherwise match again without end.
    for (std::size_t at = summary.find(listIndent); at != std::string::npos;
         at = summary.find(listIndent, at + 1))
        summary.replace(at, listIndent.size(), "\n" + std::string(width, ' '));
    return summary;
}

// Only the first line of a block says \"usage: \"; the others get 7 blanks, its length, so that
// the forms line up. The flag is a copy, cleared after the first line, and a caller in the middle
// of a block passes false.
std::string usageOf(const Command& command, bool first)
{
    std::string text;
    for (const char* line : command.usage) {
        text += std::string(first ? "usage: " : "       ") + "vortak-cli " + line + "\n";
        first = false;
    }
    return text;
}

// Goes through the table and not through the names, which gives the table's order and prints an
// option once even if its key were listed twice. A key without a row is passed over silently, so a
// misspelt one shows only as a missing text.
std::string optionsText(const std::vector<const char*>& names)
{
    std::string text;
    // Both sides are const char*; making one a std::string compares the characters instead of the
    // addresses.
    for (const Option& option : options)
        if (std::find(names.begin(), names.end(), std::string(option.name)) != names.end())
            text += option.help;
    return text;
}

// Picks notes in the way optionsText picks options, with the same silence about an unknown key.
std::string notesText(const std::vector<const char*>& names)
{
    std::string text;
    for (const Note& note : notes)
        if (std::find(names.begin(), names.end(), std::string(note.name)) != names.end())
            text += note.text;
    return text;
}

} // namespace

std::string usageLines()
{
    std::string text;
    // The text is empty only before the first command, so the whole list carries a single \"usage:
    // \".
    for (const Command& command : commands)
        text += usageOf(command, text.empty());
    return text + "       vortak-cli --help | --version\n";
}

// The general help. It hands every key of both tables to the functions that serve a single
// command, so a new option or note appears here without further change.
std::string helpText()
{
    std::string summaries;
    std::vector<const char*> allOptions;
    std::vector<const char*> allNotes;
    std::string examples;
    for (const Command& command : commands) {
        // The padding is an unsigned subtraction: a name longer than 10 characters would wrap it
        // to a huge count and make the string constructor throw.
        summaries += "  " + std::string(command.name) +
                     std::string(10 - std::string(command.name).size(), ' ') + command.summary +
                     "\n";
        examples += "  vortak-cli " + std::string(command.example) + "\n";
    }
    for (const Option& option : options)
        allOptions.push_back(option.name);
    for (const Note& note : notes)
        allNotes.push_back(note.name);
    // The pieces end with their own line breaks, so each extra one here makes a blank line between
    // sections.
    return usageLines() + "\nPlans ICS307-2 frequencies and sets the board on a serial port.\n\n" +
           "Commands:\n" + summaries + "\nOptions:\n" + optionsText(allOptions) + helpAndVersion +
           "\n" + notesText(allNotes) + "\nExamples:\n" + examples + "\n" + exitStatus;
}

// A command's own help. A name that is not in the table gets the general help instead of an error,
// so a caller that must tell the two apart asks isCommand first.
std::string helpText(const std::string& name)
{
    const Command* command = commandNamed(name);
    if (!command)
        return helpText();
    // The width given to summaryAfter is the name plus 2 for the colon and blank. A command
    // without notes, such as ports, also drops the blank line that would follow them, so no double
    // gap is left before the example.
    return usageOf(*command, true) + "\n" + command->name + ": " +
           summaryAfter(command->summary, std::string(command->name).size() + 2) + "\n\n" +
           "Options:\n" + optionsText(command->options) + helpAndVersion + "\n" +
           (command->notes.empty() ? "" : notesText(command->notes) + "\n") + "Example:\n" +
           "  vortak-cli " + command->example + "\n\n" + exitStatus;
}

bool isCommand(const std::string& command) { return commandNamed(command) != nullptr; }

// The option is given without dashes, as in the tables. An unknown command takes none, and help
// and version are in no command's row, so the answer for them is false.
bool takesOption(const std::string& name, const std::string& option)
{
    const Command* command = commandNamed(name);
    return command && std::find(command->options.begin(), command->options.end(), option) !=
                          command->options.end();
}

} // namespace vortak::cli
