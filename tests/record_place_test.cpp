// Where the record of a cut frame goes when the shared place cannot hold it:
// a stranger's file at the record's path, or a shared folder this user may
// not write. The record then goes to a folder of the user's own, so a frame
// cut short still outlives its program, and the user is told where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/device_claim.h"
#include "link/device_commands.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "link/record_place_unix.h"
#include "record_folders.h"
#include "simulated_board.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

constexpr ProgrammingWord latest{56, 66, 37}; // 7180 kHz

TEST(RecordFolder, TrustedOnlyWhereNoStrangerMayWriteIt)
{
    const gid_t dialout = 20;
    const gid_t users = 100;
    struct Row {
        const char* shows;
        mode_t mode; // the folder's, with its kind
        uid_t owner;
        gid_t group;
        bool trusted;
    };
    const Row rows[] = {
        {"the package's: root, the device's group, set-group-id", S_IFDIR | 02775, 0, dialout,
         true},
        {"root's alone", S_IFDIR | 0755, 0, users, true},
        {"root's, with another group that may write it", S_IFDIR | 0775, 0, users, false},
        {"root's, that anyone may write", S_IFDIR | 01777, 0, 0, false},
        {"a user's", S_IFDIR | 0755, 1000, dialout, false},
        {"a link to a folder", S_IFLNK | 0777, 0, 0, false},
    };
    struct stat device {};
    device.st_mode = S_IFCHR | 0660;
    device.st_gid = dialout;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        struct stat folder {};
        folder.st_mode = row.mode;
        folder.st_uid = row.owner;
        folder.st_gid = row.group;
        EXPECT_EQ(trustedRecordFolder(folder, device), row.trusted);
    }
}

uid_t nobody()
{
    const passwd* account = getpwnam("nobody");
    return account ? account->pw_uid : 65534;
}

// A run as the user the test gives the board to: nobody where the tests run
// as root, else the user itself. In a child, so that root can become nobody.
std::string runAsBoardsUser(const std::function<std::string()>& run)
{
    int said[2];
    if (pipe(said) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(said[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody()) != 0 || setuid(nobody()) != 0))
            _exit(3);
        const std::string text = run();
        [[maybe_unused]] const ssize_t written = write(said[1], text.data(), text.size());
        _exit(0);
    }
    close(said[1]);
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = read(said[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(said[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

// A run that is cut after two bytes of its frame and ends without paying,
// as a program killed between two bytes does.
std::string cutAfterTwoBytes(const std::string& device)
{
    std::ostringstream said;
    QtSerialLibrary library(said, problemLine);
    if (!openNamedPort(library, device))
        return said.str() + "(the port did not open)";
    library.SENDBYTE('A');
    library.SENDBYTE(56);
    library.recordFrame({{'A', 56, 65, 176}, 2, false});
    return said.str();
}

std::string applyLatest(const std::string& device)
{
    std::ostringstream said;
    QtSerialLibrary library(said, problemLine);
    if (!openNamedPort(library, device) || !sendApply(library, latest))
        return said.str() + "(not sent)";
    return said.str();
}

std::vector<std::string> frames(std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("vortak-sim:"); });
    for (std::string& line : lines)
        line = line.substr(0, line.find(':'));
    return lines;
}

class OwnRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.make("vortak-place-"));
        shared = folders.shared;
        runtime = folders.runtime;
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0); // as /var/lock
        if (geteuid() == 0) {
            ASSERT_EQ(chown(runtime.c_str(), nobody(), nobody()), 0);
        }
    }
    void giveToBoardsUser(const std::string& device)
    {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(device.c_str(), nobody(), nobody()), 0);
        }
    }

    RecordFolders folders;
    std::string shared;
    std::string runtime;
};

// A file the program does not trust at the record's path (a FIFO, which
// anyone may make in /var/lock) cannot switch the record off: the cut frame
// is kept in the user's own folder and paid by the next run, also once the
// stranger's file has gone.
TEST_F(OwnRecord, StrangersFileAtTheRecordsPathCannotSwitchTheRecordOff)
{
    for (const bool fileStays : {true, false}) {
        SCOPED_TRACE(fileStays ? "the stranger's file stays" : "the stranger's file goes");
        SimulatedBoard board(true);
        giveToBoardsUser(board.device);
        const std::string record = frameRecordPath(board.device);
        ASSERT_EQ(mkfifo(record.c_str(), 0644), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(lchown(record.c_str(), 1, 1), 0); // daemon's
        }
        const std::string first = runAsBoardsUser([&] { return cutAfterTwoBytes(board.device); });
        EXPECT_NE(first.find("this program keeps its record of frames in " + runtime +
                             "/vortak/vortak-frame."),
                  std::string::npos)
            << first;
        EXPECT_NE(first.find("which another user's program would not see"), std::string::npos)
            << first;
        if (!fileStays)
            fs::remove(record);
        const std::string next = runAsBoardsUser([&] { return applyLatest(board.device); });
        EXPECT_NE(next.find("an earlier run cut a frame short; the last 2 bytes"),
                  std::string::npos)
            << next;
        EXPECT_EQ(frames(board.finish()),
                  (std::vector<std::string>{"apply 65 56 65 176", "apply 65 56 66 37"}));
        EXPECT_EQ(fs::exists(fs::symlink_status(record)), fileStays);
        EXPECT_TRUE(fs::is_empty(runtime + "/vortak")); // paid: nothing left
        fs::remove(record);
    }
}

// With the package's folder there but not this user's to write, the user is
// told once where the records go instead, not on every command; a cut frame
// still outlives the program.
TEST_F(OwnRecord, AUserWhoMayNotWriteTheSharedFolderIsToldOnce)
{
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0); // its owner's alone
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(shared.c_str(), 0555), 0); // nobody's to write, not even its owner
    }
    SimulatedBoard board(true);
    giveToBoardsUser(board.device);
    const std::string first = runAsBoardsUser([&] { return cutAfterTwoBytes(board.device); });
    EXPECT_NE(first.find("the records of frames are kept in " + runtime + "/vortak, as this user " +
                         "may not write " + shared + " (Permission denied); another user's " +
                         "program would not see them"),
              std::string::npos)
        << first;
    const std::string next = runAsBoardsUser([&] { return applyLatest(board.device); });
    const std::string after = runAsBoardsUser([&] { return applyLatest(board.device); });
    chmod(shared.c_str(), 0755);
    EXPECT_EQ(next.find("kept in"), std::string::npos) << next;
    EXPECT_NE(next.find("an earlier run cut a frame short; the last 2 bytes"), std::string::npos)
        << next;
    EXPECT_EQ(after, "");
    EXPECT_EQ(
        frames(board.finish()),
        (std::vector<std::string>{"apply 65 56 65 176", "apply 65 56 66 37", "apply 65 56 66 37"}));
}

} // namespace
} // namespace vortak
