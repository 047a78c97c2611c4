// What vortak-cli ports says of brltty, from udev rule folders made for each
// case: the rule that takes CH340 adapters in effect, masked, overridden or
// switched off.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "link/brltty_rule.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

// Lines from brltty's own rules, as distributions ship them.
const char* const brlttyRule = "# Device: 1A86:7523\n"
                               "# Baum [NLS eReader Zoomax (20 cells)]\n"
                               "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", "
                               "GOTO=\"brltty_usb_run\"\n";
// A rule of brltty's that names another device only, so the word brltty alone must not bring a
// note.
const char* const brlttyOtherDevices =
    "# Device: 0403:6001\n"
    "ENV{PRODUCT}==\"403/6001/*\", "
    "ENV{BRLTTY_BRAILLE_DRIVER}=\"at\", GOTO=\"brltty_usb_run\"\n";
// The CH340's id stands here only behind a comment sign, where a plain search of the text would
// still find it.
const char* const brlttyCommentedOut = "# brltty\n"
                                       "# ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"brltty_usb_run\"\n";
// The same adapter matched another way: vendor and product apart, the letters in upper case, and
// brltty named only in the program to run.
const char* const brlttyByAttributes =
    "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"1A86\", ATTRS{idProduct}==\"7523\", "
    "RUN+=\"/usr/lib/brltty/udev-wrapper\"\n";
// The counterpart: the adapter's id without brltty, which must not bring a note either.
const char* const ownAdapterLink =
    "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"1a86\", ATTRS{idProduct}==\"7523\", "
    "SYMLINK+=\"synthesizer\"\n";

// One file to lay into a scratch rule folder. An empty text and a null one differ: the first makes
// an empty file, the second a link, and either masks a file of the same name in a lower folder.
struct RuleFile {
    const char* folder; // "etc", "run" or "lib"
    const char* name;
    const char* text; // nullptr: a link to /dev/null
};

struct NoteRow {
    const char* shows;
    std::vector<RuleFile> files;
    // Relative to the scratch folder, as in "lib/85-brltty.rules".
    const char* names; // the rule the note names, nullptr for no note
};

// Where a name occurs in two folders, only the copy in the higher one counts, whatever it holds:
// etc hides lib, and run hides lib.
const NoteRow noteRows[] = {
    {"no rules at all", {}, nullptr},
    {"brltty's rule for the CH340",
     {{"lib", "85-brltty.rules", brlttyRule}},
     "lib/85-brltty.rules"},
    {"the id in upper case, by attributes",
     {{"lib", "90-brltty-device.rules", brlttyByAttributes}},
     "lib/90-brltty-device.rules"},
    {"brltty's rule without the CH340", {{"lib", "85-brltty.rules", brlttyOtherDevices}}, nullptr},
    {"the CH340's line commented out", {{"lib", "85-brltty.rules", brlttyCommentedOut}}, nullptr},
    {"masked by a link to /dev/null",
     {{"lib", "85-brltty.rules", brlttyRule}, {"etc", "85-brltty.rules", nullptr}},
     nullptr},
    {"masked by an empty file",
     {{"lib", "85-brltty.rules", brlttyRule}, {"etc", "85-brltty.rules", ""}},
     nullptr},
    {"overridden in /etc by a rule without the CH340",
     {{"lib", "85-brltty.rules", brlttyRule}, {"etc", "85-brltty.rules", brlttyOtherDevices}},
     nullptr},
    {"put back in /run over a masked copy below it",
     {{"lib", "85-brltty.rules", nullptr}, {"run", "85-brltty.rules", brlttyRule}},
     "run/85-brltty.rules"},
    {"a rule of the user's own for the adapter is no thief",
     {{"etc", "99-synthesizer.rules", ownAdapterLink}},
     nullptr},
    {"a file that is no rule", {{"lib", "85-brltty.rules.orig", brlttyRule}}, nullptr},
};

TEST(BrlttyNote, NamesTheRuleInEffectThatTakesCh340Adapters)
{
    for (const NoteRow& row : noteRows) {
        SCOPED_TRACE(row.shows);
        // New for each row and deleted at its end, so no file of one case is left to mask or add a
        // rule in the next.
        QTemporaryDir scratch;
        const fs::path root = scratch.path().toStdString();
        // The order is the precedence, highest first, as udev has it; the rows with one name in
        // two folders depend on it.
        const std::vector<fs::path> folders = {root / "etc", root / "run", root / "lib"};
        for (const fs::path& folder : folders)
            fs::create_directory(folder);
        for (const RuleFile& file : row.files) {
            const fs::path path = root / file.folder / file.name;
            // The stream is a temporary, closed at the end of its statement, so the text is in the
            // file before the note is asked for.
            if (file.text)
                std::ofstream(path) << file.text;
            else
                fs::create_symlink("/dev/null", path);
        }
        const auto note = brlttyNote(folders);
        // Past this check the note and the expected name are either both there or both missing, so
        // the name can be used below once a note is known to exist.
        ASSERT_EQ(note.has_value(), row.names != nullptr) << note.value_or("");
        if (!note)
            continue;
        const fs::path rule = root / row.names;
        EXPECT_NE(note->find("brltty's udev rule " + rule.string() + " claims CH340"),
                  std::string::npos)
            << *note;
        // The mask goes into /etc under the rule's bare file name, wherever the rule was found:
        // lib/85-brltty.rules is masked by /etc/udev/rules.d/85-brltty.rules.
        EXPECT_NE(note->find("sudo ln -s /dev/null /etc/udev/rules.d/" + rule.filename().string() +
                             " && sudo udevadm control --reload-rules"),
                  std::string::npos)
            << *note;
        EXPECT_NE(note->find("or, where no braille display is used, remove brltty (sudo apt "
                             "remove brltty)"),
                  std::string::npos)
            << *note;
    }
}

// A folder that is not there, or cannot be read, is no rule.
TEST(BrlttyNote, FoldersThatAreNotThereHoldNoRule)
{
    // The first path does not exist and the second is no folder. An exception from either would
    // fail the test too.
    EXPECT_FALSE(brlttyNote({"/nonexistent/vortak/rules.d", "/dev/null"}).has_value());
}

} // namespace
} // namespace vortak
