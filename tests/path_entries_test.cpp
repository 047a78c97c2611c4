// The installer's edits of the system PATH as text: one entry added, that
// entry alone taken out, and the text given back character for character.
#include "tools/windows/setup/path_entries.h"

#include <gtest/gtest.h>

namespace {

using vortak::setup::EntryEdit;
using vortak::setup::withEntry;
using vortak::setup::withoutEntry;

// Checks two text edits of a PATH as inverses of one another. Each test runs a table of strings
// through withEntry, withoutEntry or both, and compares the returned text as well as the verdict,
// Made or NothingToDo. Entries are separated by semicolons, and an empty entry counts as one, so
// no separator may be dropped or merged. This one folder is the entry added and removed
// throughout, and the expected texts are built from it.
const std::wstring folder = L"C:\\Program Files\\Vortak";

struct RoundTrip {
    const char* shows;
    std::wstring before;
    std::wstring installed; // the PATH with the folder added
};

TEST(PathEntriesTest, AddingThenTakingOutGivesBackTheSameText)
{
    // Five characters and 4000 more make a PATH of 4005, which must come through both edits uncut.
    const std::wstring longPath = L"C:\\A;" + std::wstring(4000, L'x');
    const RoundTrip rows[] = {
        {"an empty PATH gets the folder alone", L"", folder},
        {"one entry", L"C:\\Windows", L"C:\\Windows;" + folder},
        {"a PATH ending in ';' keeps its empty entry", L"C:\\Windows;", L"C:\\Windows;;" + folder},
        {"a PATH of ';' alone", L";", L";;" + folder},
        {"empty entries within stay", L"C:\\A;;C:\\B", L"C:\\A;;C:\\B;" + folder},
        {"a folder inside ours is another entry", L"C:\\Program Files\\Vortak\\bin",
         L"C:\\Program Files\\Vortak\\bin;" + folder},
        {"a longer name is another entry", L"C:\\Program Files\\Vortak2",
         L"C:\\Program Files\\Vortak2;" + folder},
        {"the same folder on another drive is another entry", L"D:\\Program Files\\Vortak",
         L"D:\\Program Files\\Vortak;" + folder},
        {"no length limit", longPath, longPath + L";" + folder},
    };
    for (const RoundTrip& row : rows) {
        const auto added = withEntry(row.before, folder);
        EXPECT_EQ(added.edit, EntryEdit::Made) << row.shows;
        EXPECT_EQ(added.path, row.installed) << row.shows;
        // Removal starts from the text just produced, so the pair is tested as a round trip. For
        // "C:\Windows;" the added text has two semicolons, and only the one put in with the folder
        // may go, which leaves the user's trailing one.
        const auto removed = withoutEntry(added.path, folder);
        EXPECT_EQ(removed.edit, EntryEdit::Made) << row.shows;
        EXPECT_EQ(removed.path, row.before) << row.shows;
    }
}

TEST(PathEntriesTest, AFolderAlreadyOnThePathIsNotAddedAgain)
{
    // An entry counts as present when it is alone, between others, in other letter case, or with a
    // trailing backslash.
    const std::wstring paths[] = {folder, L"C:\\A;" + folder + L";C:\\B",
                                  L"c:\\program files\\VORTAK", folder + L"\\;C:\\A"};
    for (const std::wstring& path : paths) {
        const auto added = withEntry(path, folder);
        EXPECT_EQ(added.edit, EntryEdit::NothingToDo);
        // The spelling found is kept: the lower-case entry is not rewritten as the folder is
        // written here.
        EXPECT_EQ(added.path, path);
    }
}

struct Removal {
    const char* shows;
    std::wstring before;
    std::wstring after;
};

TEST(PathEntriesTest, TakingOutRemovesThatEntryAndItsSeparatorOnly)
{
    // One separator goes with the entry: the one after it when it comes first, otherwise one
    // beside it. With two exact copies the last goes, because withEntry appends at the end, so the
    // earlier copy was there before.
    const Removal rows[] = {
        {"first of several", folder + L";C:\\A;C:\\B", L"C:\\A;C:\\B"},
        {"in the middle", L"C:\\A;" + folder + L";C:\\B", L"C:\\A;C:\\B"},
        {"after an empty first entry", L";" + folder + L";C:\\A", L";C:\\A"},
        {"entries the user added after it stay", L"C:\\A;" + folder + L";C:\\New",
         L"C:\\A;C:\\New"},
        {"of two copies, the last one written as added", folder + L";C:\\A;" + folder,
         folder + L";C:\\A"},
        {"the exact spelling before another spelling",
         L"C:\\A;" + folder + L";c:\\program files\\vortak", L"C:\\A;c:\\program files\\vortak"},
        {"another spelling, when no exact one is left", L"C:\\A;c:\\program files\\vortak\\",
         L"C:\\A"},
    };
    for (const Removal& row : rows) {
        const auto removed = withoutEntry(row.before, folder);
        EXPECT_EQ(removed.edit, EntryEdit::Made) << row.shows;
        EXPECT_EQ(removed.path, row.after) << row.shows;
    }
}

TEST(PathEntriesTest, APathWithoutTheFolderIsLeftAsItIs)
{
    // Text with empty entries only, then near misses: a longer name that begins with the folder's,
    // and its parent. A search for part of the text would wrongly match the longer name.
    const std::wstring paths[] = {L"", L";", L"C:\\A;C:\\B",
                                  L"C:\\Program Files\\Vortak2;C:\\Program Files"};
    for (const std::wstring& path : paths) {
        const auto removed = withoutEntry(path, folder);
        EXPECT_EQ(removed.edit, EntryEdit::NothingToDo);
        EXPECT_EQ(removed.path, path);
    }
}

} // namespace
