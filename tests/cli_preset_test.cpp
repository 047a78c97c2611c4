// vortak-cli's presets as a user keeps them: saved, listed, edited by hand,
// and sent with set @NAME, in a configuration folder of the test's own.
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "cli_process.h"

namespace vortak {
namespace {

// vortak-cli with the configuration of a home of its own.
struct Home {
    // Removed with everything in it when the Home goes, so each test starts with no presets.
    QTemporaryDir folder;
    QString presetsPath() const { return folder.filePath("config/vortak/presets"); }

    Finished cli(const QStringList& arguments) const
    {
        // Differs from the .config under HOME, so a test can tell which of the two places the
        // program used.
        return cliWith(arguments, folder.filePath("config"));
    }
    // XDG_CONFIG_HOME as given, or not set at all.
    Finished cliWith(const QStringList& arguments, const std::optional<QString>& configHome) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", folder.path());
        // Taken out first, or a value from the environment the tests run in would reach the
        // program when none is given. An empty string is a case of its own: set, but to nothing.
        environment.remove("XDG_CONFIG_HOME");
        if (configHome)
            environment.insert("XDG_CONFIG_HOME", *configHome);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(VORTAK_CLI, arguments);
        return finish(process);
    }
    QString presets() const
    {
        QFile file(presetsPath());
        // No file and an empty one read alike, so tests that care ask QFile::exists. Opened
        // without the Text flag, the file keeps its \r\n for the comparisons.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void write(const QString& path, const QByteArray& text) const
    {
        // The program has made no folder yet when a test writes first, and opening a file does not
        // make one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST(CommandLinePresets, SavesReplacesInPlaceAndListsKeepingWhatAPersonWrote)
{
    Home home;
    // ntsc stands without its decimals, to be replaced where it is; the comment, the blank line
    // and the \r\n endings must survive.
    home.write(home.presetsPath(), "# my bench\r\nclock 10000\r\n\r\nntsc 14318\r\n");
    const Finished saved = home.cli({"preset", "save", "ntsc", "14318.18"});
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, "saved ntsc 14318.18 in " + home.presetsPath() + "\n");
    EXPECT_EQ(home.cli({"preset", "save", "pal", "+17734.475"}).exitCode, 0);
    // pal is new and goes to the end, with the file's \r\n and without the plus sign it was given.
    EXPECT_EQ(home.presets(),
              "# my bench\r\nclock 10000\r\n\r\nntsc 14318.18\r\npal 17734.475\r\n");
    const Finished listed = home.cli({"preset", "list"});
    EXPECT_EQ(listed.exitCode, 0);
    // In the file's order, with the comment and blank line left out and plain \n endings.
    EXPECT_EQ(listed.out, "clock 10000\nntsc 14318.18\npal 17734.475\n");
}

TEST(CommandLinePresets, AFirstFileSaysWhatItHoldsWhereXdgSays)
{
    Home home;
    EXPECT_EQ(home.cli({"preset", "list"}).out, ""); // none yet, and no file made
    EXPECT_FALSE(QFile::exists(home.presetsPath()));
    ASSERT_EQ(home.cli({"preset", "save", "ntsc", "14318.18"}).exitCode, 0);
    EXPECT_TRUE(home.presets().startsWith("# Vortak's presets: a name and a frequency in kHz"));
    EXPECT_TRUE(home.presets().endsWith("\nntsc 14318.18\n"));
    // Every kind of character a name may hold, each range to its ends.
    const Finished named = home.cli({"preset", "save", "AZaz09._-", "10000"});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_TRUE(home.presets().endsWith("\nntsc 14318.18\nAZaz09._- 10000\n"));
    // Without XDG_CONFIG_HOME, or with a relative one, ~/.config.
    for (const std::optional<QString>& configHome :
         {std::optional<QString>(), std::optional<QString>(""),
          std::optional<QString>("relative/path")}) {
        // The three runs save into one file, so the second and third replace pal there, and each
        // must name that path in its output.
        const Finished saved = home.cliWith({"preset", "save", "pal", "17734.475"}, configHome);
        EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        EXPECT_TRUE(saved.out.endsWith(home.folder.filePath(".config/vortak/presets") + "\n"))
            << saved.out.toStdString();
    }
}

// The same name serves in the plot tests; the unnamed namespace keeps each to its own file.
struct RefusalRow {
    const char* shows;
    QStringList arguments;
    int exitCode;
    QString err; // contained in standard error
};

// QProcess hands over each argument whole, without a shell, so "my clock" arrives as one name. In
// the last row neither the preset nor the board exists, and the expected error is the preset's.
const RefusalRow refusalRows[] = {
    {"a name with a blank", {"preset", "save", "my clock", "10000"}, 2, "cannot name a preset"},
    {"a name of another command's kind", {"preset", "save", "@x", "10000"}, 2, "cannot name"},
    {"a decimal comma", {"preset", "save", "ntsc", "14318,18"}, 2, "is not a decimal number"},
    {"outside the band", {"preset", "save", "low", "1000"}, 2, "outside 2000 to 120000 kHz"},
    {"no frequency", {"preset", "save", "ntsc"}, 2, "preset save takes a name and a frequency"},
    {"no action", {"preset"}, 2, "preset takes save NAME KHZ, or list"},
    {"an unknown preset",
     {"set", "@nope", "--port", "/nonexistent/board"},
     2,
     "no preset named \"nope\" in "},
};

TEST(CommandLinePresets, RefusesWhatCannotBeAPresetAndNamesAPresetNotThere)
{
    // One home for all rows: the check after the loop then shows that none of the refusals made a
    // file.
    Home home;
    for (const RefusalRow& row : refusalRows) {
        SCOPED_TRACE(row.shows);
        const Finished done = home.cli(row.arguments);
        EXPECT_EQ(done.exitCode, row.exitCode);
        EXPECT_TRUE(done.err.contains(row.err)) << done.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(home.presetsPath()));
}

TEST(CommandLinePresets, NamesEachLineThatIsNoPresetAndKeepsTheOthers)
{
    Home home;
    home.write(home.presetsPath(), "ntsc 14318.18\nbogus\nde 14318,18\npal 17734.475 extra\n");
    const Finished listed = home.cli({"preset", "list"});
    // 1 although the good line is listed, so a script can notice the bad ones.
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(listed.out, "ntsc 14318.18\n");
    for (const char* line : {":2: \"bogus\": not a name and a frequency",
                             ":3: \"de 14318,18\": \"14318,18\" is not a decimal number",
                             ":4: \"pal 17734.475 extra\": not a name"})
        EXPECT_TRUE(listed.err.contains(home.presetsPath() + QString(line)))
            << listed.err.toStdString();
    // A save keeps the lines it cannot read as they stand.
    ASSERT_EQ(home.cli({"preset", "save", "ntsc", "14320"}).exitCode, 0);
    EXPECT_EQ(home.presets(), "ntsc 14320\nbogus\nde 14318,18\npal 17734.475 extra\n");
}

TEST(CommandLinePresets, AFolderThatCannotBeMadeIsSaid)
{
    Home home;
    // A plain file where a folder is needed fails for every user, root included, which a folder
    // without write permission would not.
    home.write(home.folder.filePath("file"), "not a folder");
    const Finished saved =
        home.cliWith({"preset", "save", "ntsc", "14318.18"}, home.folder.filePath("file"));
    EXPECT_EQ(saved.exitCode, 1);
    EXPECT_TRUE(saved.err.contains("vortak-cli: cannot write " +
                                   home.folder.filePath("file/vortak/presets")))
        << saved.err.toStdString();
}

// set @NAME sends the preset's frequency as set KHZ would, on the grid and precisely.
TEST(CommandLinePresets, SetSendsThePresetsFrequency)
{
    Home home;
    ASSERT_EQ(home.cli({"preset", "save", "ntsc", "14318.18"}).exitCode, 0);
    SimulatedBoard board;
    const Finished grid = home.cli({"set", "@ntsc", "--port", deviceOf(board)});
    EXPECT_EQ(grid.exitCode, 0) << grid.err.toStdString();
    EXPECT_TRUE(grid.out.endsWith("against 14318.18 kHz\n")) << grid.out.toStdString();
    // 14318.18 / 20 is 715.909, nearest 716, and 716 * 20 = 14320.
    EXPECT_TRUE(grid.err.contains("14318.18 kHz is off the 20 kHz grid; using 14320 kHz"));
    const Finished precise = home.cli({"set", "--precise", "@ntsc", "--port", deviceOf(board)});
    // 0.127 ppm of 14318.18 kHz is about 0.0018 kHz, shown as .182.
    EXPECT_EQ(precise.out, "apply 65 58 27 137 (14318.18 kHz): output 14318.182 kHz, +0.127 ppm\n");
    // Two sets were sent, one frame each; the grid's stands at 0 and the precise one at 1. Fewer
    // lines may come back, so the size is checked before the index.
    const QStringList frames = boardLines(board, 2);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames[1].startsWith("apply 65 58 27 137:")) << frames[1].toStdString();
}

} // namespace
} // namespace vortak
