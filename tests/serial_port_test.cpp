#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "link/device_claim.h"
#include "link/device_commands.h"
#include "link/lock_file_unix.h"
#include "link/port_device.h"
#include "link/qt_serial_library.h"
#include "non_terminal_device.h"
#include "pseudo_terminal.h"
#include "simulated_board.h"
#include "timed_library.h"
#include "tools/simulator/frame_decoder.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<int>;
using Clock = std::chrono::steady_clock;

// googletest makes a new fixture for each test, so no open port or earlier message carries over
// from one to the next.
class SerialPortTest : public ::testing::Test {
protected:
    // Declared before the library, which is constructed with it and writes to it. Members are
    // destroyed in reverse, so the terminal goes first, then the library, and the stream outlives
    // both.
    std::ostringstream diagnostics;
    QtSerialLibrary library{diagnostics, problemLine};
    PseudoTerminal terminal;
};

TEST_F(SerialPortTest, BytesArriveInOrder)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    Bytes sent;
    // All 256 values go out because a terminal left in its usual output mode changes some of them:
    // with newline translation on, byte 10 would arrive as 13 10 and the comparison would fail.
    for (int byte = 0; byte < 256; ++byte) {
        library.SENDBYTE(static_cast<std::int16_t>(byte));
        sent.push_back(byte);
    }
    EXPECT_EQ(terminal.received(sent.size()), sent);
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(SerialPortTest, ComNumberMapsToTheDeviceInTheEnvironment)
{
    ::setenv("VORTAK_COM7", terminal.path.c_str(), 1);
    // The variable has to be set by now, as the name is looked up during the opening.
    ASSERT_NE(library.OPENCOM("COM7:9600,N,8,2"), 0) << diagnostics.str();
    ::unsetenv("VORTAK_COM7");
    // Sent after the variable is gone: a port that is open no longer depends on it.
    library.SENDBYTE(65);
    EXPECT_EQ(terminal.received(1), Bytes{65});
}

TEST_F(SerialPortTest, LineSettingsReachTheTerminal)
{
    struct Row {
        const char* line;
        bool twoStopBits;
    };
    for (const Row row : {Row{"9600,N,8,2", true}, Row{"9600,N,8,1", false}}) {
        SCOPED_TRACE(row.line);
        // The second row opens while the port of the first is still open, so this also shows that
        // a new opening replaces the old settings: CSTOPB is set for "8,2" and must be clear again
        // for "8,1".
        ASSERT_NE(library.OPENCOM(terminal.description(row.line)), 0) << diagnostics.str();
        const termios line = terminal.settings();
        EXPECT_EQ(cfgetospeed(&line), B9600);
        // The character size is a field of several bits, so it is masked out and compared whole;
        // testing for the CS8 bits alone would not be the same check as for the single-bit flags
        // below.
        EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t{CS8});
        EXPECT_EQ(line.c_cflag & PARENB, 0u);
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, row.twoStopBits);
        EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
    }
}

TEST_F(SerialPortTest, RefusesWhatIsNoSerialPortAndLeavesNoPortOpen)
{
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path scratch =
        fs::temp_directory_path() / ("vortak-test-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const fs::path file = scratch / "settings.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // library meets the file.
    std::ofstream(file) << "keep me";
    const fs::path missing = scratch / "missing";
    const NonTerminalDevice nonTerminal;

    struct Row {
        std::string shows;
        std::string description;
        std::string reason;
    };
    const Row rows[] = {
        {"plain file", "COM" + file.string() + ":9600,N,8,2", "not a serial port"},
        {"missing path", "COM" + missing.string() + ":9600,N,8,2", "no such device"},
        {"directory", "COM" + scratch.string() + ":9600,N,8,2", "not a serial port"},
        {"character device that is no terminal", "COM" + nonTerminal.path + ":9600,N,8,2",
         "not a serial port"},
        {"empty COMx box", "COM:9600,N,8,2", "not a port description"},
        {"COM0", "COM0:9600,N,8,2", "no such port"},
        {"settings cut short", "COM1:9600,N,8", "not a port description"},
        {"unknown parity", "COM1:9600,X,8,2", "not a port description"},
        {"no COM prefix", "LPT1:9600,N,8,2", "not a port description"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // A working port is opened before each refusal, so that the row also shows that a refused
        // opening closes the port held until then.
        ASSERT_NE(library.OPENCOM(terminal.description()), 0);
        // Drops what earlier openings said, so that the reason found below can come from this row
        // alone.
        diagnostics.str("");
        EXPECT_EQ(library.OPENCOM(row.description), 0);
        EXPECT_NE(diagnostics.str().find(row.reason), std::string::npos) << diagnostics.str();
        // If the earlier port were still open, this byte would reach the terminal. Showing that
        // nothing comes means waiting out the 20 ms, about 180 ms over the nine rows.
        library.SENDBYTE(1);
        EXPECT_EQ(terminal.received(1, std::chrono::milliseconds(20)), Bytes{});
    }
    // Trying a path must neither truncate a file that is there nor create one that is not, as an
    // opening with creation flags would.
    std::stringstream kept;
    kept << std::ifstream(file).rdbuf();
    EXPECT_EQ(kept.str(), "keep me");
    EXPECT_FALSE(fs::exists(missing));
    fs::remove_all(scratch);
}

TEST_F(SerialPortTest, HeldPortRefusesASecondOpeningUnderAnyOfItsNames)
{
    // Stands for the lasting names that udev links to a device: two paths, one terminal.
    const fs::path link = fs::temp_directory_path() / ("vortak-by-id-" + std::to_string(getpid()));
    fs::create_symlink(terminal.path, link);
    // Opened by the link here and by the real path below, so the hold has to belong to the device
    // both lead to, not to the name that was given.
    ASSERT_NE(library.OPENCOM("COM" + link.string() + ":9600,N,8,2"), 0) << diagnostics.str();

    std::ostringstream secondDiagnostics;
    QtSerialLibrary second(secondDiagnostics, problemLine);
    // This process may be root, which passes TIOCEXCL: only the lock can stop it.
    EXPECT_EQ(second.OPENCOM(terminal.description()), 0);
    EXPECT_NE(secondDiagnostics.str().find("in use by another program"), std::string::npos)
        << secondDiagnostics.str();

    library.CLOSECOM();
    // The same opening that was refused above now works, so the hold ends with CLOSECOM and not
    // with the library object.
    EXPECT_NE(second.OPENCOM(terminal.description()), 0) << secondDiagnostics.str();
    fs::remove(link);
}

// What the probe process did: whether it exited with status 0, and all it wrote to standard error.
struct ProbeResult {
    bool opened;
    std::string diagnostics;
};

// Runs the opening in another process as an unprivileged user: as nobody when
// the tests run as root, as the user itself otherwise. The probe is copied to
// a folder anyone may enter, since the build tree may lie below one that
// nobody cannot.
ProbeResult openAsUnprivilegedUser(const std::string& description)
{
    const fs::path folder =
        fs::temp_directory_path() / ("vortak-probe-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path probe = folder / "open_probe";
    fs::copy_file(VORTAK_OPEN_PROBE, probe, fs::copy_options::overwrite_existing);
    const fs::path output = folder / "said";
    // nobody may not write this program's record folder: it keeps its own
    // record in a runtime folder of its own, removed with the probe.
    const fs::path runtime = folder / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::string asUser = geteuid() == 0
                                   ? "setpriv --reuid=nobody --regid=nogroup --clear-groups -- env "
                                     "XDG_RUNTIME_DIR=" +
                                         runtime.string() + " "
                                   : "";
    if (geteuid() == 0) [[maybe_unused]]
        const int given = chown(runtime.c_str(), 65534, 65534);
    const std::string command =
        asUser + probe.string() + " '" + description + "' 2>" + output.string();
    const int status = std::system(command.c_str());
    std::stringstream said;
    said << std::ifstream(output).rdbuf();
    fs::remove_all(folder);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, said.str()};
}

TEST_F(SerialPortTest, UnprivilegedUserMeetsPermissionsAndTheLock)
{
    ::chmod(terminal.path.c_str(), 0666);
    // The starting point: with mode 0666 and no holder the probe gets in, so the refusals that
    // follow come from the lock or the mode and not from the way the probe is run.
    const ProbeResult free = openAsUnprivilegedUser(terminal.description());
    EXPECT_TRUE(free.opened) << free.diagnostics;

    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    const ProbeResult held = openAsUnprivilegedUser(terminal.description());
    EXPECT_FALSE(held.opened);
    EXPECT_NE(held.diagnostics.find("in use by another program"), std::string::npos)
        << held.diagnostics;
    // Released before the permission rows, whose refusals must come from the mode bits and not
    // from the lock.
    library.CLOSECOM();

    // The dialout hint only where joining group dialout would let the user in.
    const group* dialout = getgrnam("dialout");
    struct Row {
        const char* shows;
        gid_t group;
        mode_t mode;
        bool hint;
    };
    // Opening needs write access, so with 0660 joining the group would help and the hint is due,
    // while with 0640 a member could still only read. Where the system has no group dialout, the
    // group falls back to 0 and no row expects a hint.
    const Row rows[] = {
        {"nobody may write", dialout ? dialout->gr_gid : 0, 0000, false},
        {"group dialout may write", dialout ? dialout->gr_gid : 0, 0660, dialout != nullptr},
        {"group dialout may only read", dialout ? dialout->gr_gid : 0, 0640, false},
    };
    // Keeps the owner and group, which the rows may change, so that they can be put back after the
    // loop.
    struct stat before {};
    ::stat(terminal.path.c_str(), &before);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Only root can give the device to group dialout; the probe runs as
        // the owner otherwise, whom the group bits do not concern.
        if (row.mode != 0000 && (geteuid() != 0 || ::chown(terminal.path.c_str(), 0, row.group)))
            continue;
        ::chmod(terminal.path.c_str(), row.mode);
        const ProbeResult denied = openAsUnprivilegedUser(terminal.description());
        EXPECT_FALSE(denied.opened);
        EXPECT_NE(denied.diagnostics.find("permission denied"), std::string::npos)
            << denied.diagnostics;
        // Compares both ways: a hint that is missing and a hint given where it would not help both
        // fail.
        EXPECT_EQ(denied.diagnostics.find("dialout") != std::string::npos, row.hint)
            << denied.diagnostics;
    }
    [[maybe_unused]] const int restored =
        ::chown(terminal.path.c_str(), before.st_uid, before.st_gid);

    // The port is opened for writing only: write access is what counts.
    struct Access {
        const char* shows;
        mode_t mode;
        bool opens;
    };
    // Both modes give owner, group and others the same bits, so the outcome is the same whether
    // the probe runs as nobody or as the owner.
    for (const Access row :
         {Access{"read access only", 0444, false}, Access{"write access only", 0222, true}}) {
        SCOPED_TRACE(row.shows);
        ::chmod(terminal.path.c_str(), row.mode);
        const ProbeResult tried = openAsUnprivilegedUser(terminal.description());
        EXPECT_EQ(tried.opened, row.opens) << tried.diagnostics;
        if (!row.opens) {
            EXPECT_NE(tried.diagnostics.find("permission denied"), std::string::npos)
                << tried.diagnostics;
        }
    }
}

// A program killed while its port is open leaves the terminal in exclusive
// mode, which refuses everyone but root while another program (the board
// simulator, here the test) keeps the terminal open. The refused user is told
// so, with what frees the port; the board simulator frees it by itself.
pid_t killedWhileHolding(const std::string& description)
{
    const pid_t child = fork();
    if (child == 0) {
        std::ostringstream ignored;
        QtSerialLibrary holder(ignored, problemLine);
        if (holder.OPENCOM(description) == 0)
            _exit(1);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? child : -1;
}

void removeLockOf(const std::string& device)
{
    fs::remove("/var/lock/" + lockFileName(device)); // left by the killed program
}

TEST_F(SerialPortTest, ExclusiveHoldOfAKilledProgramIsNamedWithWhatFreesIt)
{
    ::chmod(terminal.path.c_str(), 0666);
    ASSERT_GT(killedWhileHolding(terminal.description()), 0);
    const ProbeResult refused = openAsUnprivilegedUser(terminal.description());
    removeLockOf(terminal.path);
    EXPECT_FALSE(refused.opened);
    EXPECT_NE(refused.diagnostics.find(
                  "held in exclusive mode by a program that has ended (killed before it could let "
                  "go); the hold goes once every program that has the device open closes it (for "
                  "the board simulator, restart it)"),
              std::string::npos)
        << refused.diagnostics;
}

// A program whose standard output is a terminal, without it being its
// controlling one (started by a service, or under setsid), is refused that
// terminal as a board's port: a frame would go to the user's screen.
TEST_F(SerialPortTest, ATerminalOnTheProgramsOwnOutputIsNoBoardsPort)
{
    const pid_t child = fork();
    if (child == 0) {
        const int screen = ::open(terminal.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (screen < 0 || dup2(screen, STDOUT_FILENO) < 0)
            _exit(2);
        std::ostringstream said;
        QtSerialLibrary own(said, problemLine);
        const bool refused =
            own.OPENCOM(terminal.description()) == 0 &&
            said.str().find("the terminal this program runs in") != std::string::npos;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A program that runs and holds the terminal in exclusive mode and locked,
// as picocom does, is named: the hold is no ended program's.
TEST_F(SerialPortTest, ExclusiveHoldOfARunningProgramNamesIt)
{
    ::chmod(terminal.path.c_str(), 0666);
    const int held = ::open(terminal.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const ProbeResult refused = openAsUnprivilegedUser(terminal.description());
    ioctl(held, TIOCNXCL);
    ::close(held);
    EXPECT_FALSE(refused.opened);
    EXPECT_NE(refused.diagnostics.find("in use by another program (process " +
                                       std::to_string(getpid()) + " ("),
              std::string::npos)
        << refused.diagnostics;
}

TEST(BoardSimulator, ClearsTheExclusiveHoldOfAKilledProgram)
{
    SimulatedBoard board;
    ::chmod(board.device.c_str(), 0666);
    ASSERT_GT(killedWhileHolding("COM" + board.device + ":9600,N,8,2"), 0);
    removeLockOf(board.device);
    int exclusive = 1;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (ioctl(board.lineEnd(), TIOCGEXCL, &exclusive) == 0 && exclusive != 0 &&
           Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // until the simulator looks
    EXPECT_EQ(exclusive, 0);
    const ProbeResult next = openAsUnprivilegedUser("COM" + board.device + ":9600,N,8,2");
    EXPECT_TRUE(next.opened) << next.diagnostics;
}

// A lock file that another user's instance left behind when it was killed:
// the sticky lock folder keeps anyone else from removing it. How a lock file
// is read is tested without root too, in HeldPortTest; this is the whole way
// from a refused opening to the message.
TEST_F(SerialPortTest, StaleLockOfAnotherUserIsNamedWithItsPath)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a lock file that another user cannot remove";
    // The child leaves through _exit, so it runs no destructors or exit handlers on its copies of
    // the terminal, the library and the test framework. Until it is waited for, its number would
    // still belong to a process.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0); // its number now names no running process
    // gethostname need not end a name that it cuts short; the last zero is kept out of its reach,
    // so the text ends in any case.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // Rebuilds the lock file's name from the device path: "/dev/pts/3" becomes "pts/3", then
    // "pts_3", which gives /var/lock/LCK..pts_3.
    std::string name = terminal.path.substr(5); // below /dev/
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string lockFile = "/var/lock/LCK.." + name;
    // One line each for process number, program and host. The host is this machine's own, where
    // the number can be checked against the running processes.
    std::ofstream(lockFile) << child << "\nvortak\n" << host << "\n";
    ::chmod(lockFile.c_str(), 0644);
    ::chmod(terminal.path.c_str(), 0666);

    const ProbeResult stale = openAsUnprivilegedUser(terminal.description());
    fs::remove(lockFile);
    EXPECT_FALSE(stale.opened);
    EXPECT_NE(stale.diagnostics.find("locked by " + lockFile + ", which process " +
                                     std::to_string(child) + " left behind and no longer runs"),
              std::string::npos)
        << stale.diagnostics;
}

// A program ended while Qt made its lock file leaves it empty; Qt takes it
// for stale only 30 s later, so the reason names it.
TEST_F(SerialPortTest, EmptyLockFileIsNamedWithItsPath)
{
    std::string name = terminal.path.substr(5); // below /dev/
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string lockFile = "/var/lock/LCK.." + name;
    std::ofstream(lockFile).close();
    // The result is kept and the lock file removed before anything is checked, since a later test
    // may be given a terminal of the same number and would meet the file.
    const bool opened = library.OPENCOM(terminal.description()) != 0;
    fs::remove(lockFile);
    EXPECT_FALSE(opened);
    EXPECT_NE(diagnostics.str().find("locked by " + lockFile +
                                     ", which a program left empty when it was ended while "
                                     "opening the port"),
              std::string::npos)
        << diagnostics.str();
}

// Qt reads whatever sits at its lock path, and waits for ever for the writer
// of a FIFO there; /var/lock lets anyone make one. Each is named with its
// owner, refused at once, and left in its place. The opening runs in a
// child that is killed after 10 s, so a hang fails the row.
TEST_F(SerialPortTest, AnythingButAPlainFileAtTheLockPathIsRefusedAtOnce)
{
    const std::string lockFile = "/var/lock/" + lockFileName(terminal.path);
    const bool root = geteuid() == 0;
    const std::string owner =
        root ? "user nobody" : "user " + std::string(getpwuid(geteuid())->pw_name);
    struct Row {
        const char* shows;
        std::function<int()> make;
        const char* said;
    };
    const Row rows[] = {
        {"a FIFO", [&] { return mkfifo(lockFile.c_str(), 0644); }, "a FIFO"},
        {"a folder", [&] { return mkdir(lockFile.c_str(), 0755); }, "a folder"},
        {"a link to a device that never ends a line",
         [&] { return symlink("/dev/zero", lockFile.c_str()); }, "a symbolic link"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        ASSERT_EQ(row.make(), 0) << lockFile;
        if (root) {
            ASSERT_EQ(lchown(lockFile.c_str(), 65534, 65534), 0);
        }
        const auto start = Clock::now();
        const std::string command = "timeout -s KILL 10 " + std::string(VORTAK_OPEN_PROBE) + " '" +
                                    terminal.description() + "' 2>&1";
        std::string said;
        if (std::FILE* probe = popen(command.c_str(), "r")) {
            char chunk[512];
            for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, probe)) > 0;)
                said.append(chunk, got);
            const int status = pclose(probe);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        }
        const auto took = Clock::now() - start;
        const bool stayed = fs::exists(fs::symlink_status(lockFile));
        fs::remove(lockFile);
        EXPECT_NE(said.find("locked by " + lockFile + ", which is " + row.said + " of " + owner +
                            ", not a lock file"),
                  std::string::npos)
            << said;
        EXPECT_LT(took, std::chrono::seconds(1));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(terminal.received(1, std::chrono::milliseconds(20)), Bytes{});
    }
}

TEST_F(SerialPortTest, BoardGoingAwayMidFrameClosesThePortOnceAndQuietly)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    library.TIMEOUTS(300);
    library.SENDBYTE(65);
    library.SENDBYTE(56);
    EXPECT_EQ(terminal.received(2), (Bytes{65, 56}));
    terminal.hangUp();

    // Ten bytes follow the hang-up: the two left of the frame and two frames of four. At 300 ms
    // each they would take 3 s, so the 2 s limit below fails if each waits out its time-out.
    const auto start = Clock::now();
    library.SENDBYTE(6);
    library.SENDBYTE(3);
    sendApply(library, {56, 6, 3});
    sendStore(library, {56, 6, 3});
    const auto took = Clock::now() - start;

    const std::string said = diagnostics.str();
    // Needed beside the check for one line: on an empty text find gives npos and size() - 1 wraps
    // to the same value, so that check would pass though nothing was said.
    EXPECT_NE(said.find(": lost ("), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said; // one line only
    EXPECT_LT(took, std::chrono::seconds(2));            // no byte waits past its time-out

    PseudoTerminal replugged;
    ASSERT_NE(library.OPENCOM(replugged.description()), 0) << diagnostics.str();
    // This has to be the first byte the new terminal gets: nothing of the frame cut off at the old
    // one may be sent on to it.
    library.SENDBYTE(66);
    EXPECT_EQ(replugged.received(1), Bytes{66});
}

// A program killed after a whole frame leaves its record empty: the next
// one to open the board finds nothing owed, and says nothing of it.
TEST_F(SerialPortTest, RecordOfAFrameGoneOutWholeIsEmpty)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    ASSERT_TRUE(sendApply(library, {56, 6, 3}));
    const std::string record = frameRecordPath(terminal.path);
    // Checked first because file_size throws when the file is missing.
    ASSERT_TRUE(fs::exists(record)) << record;
    EXPECT_EQ(fs::file_size(record), 0u);
}

TEST_F(SerialPortTest, WithNoPortOpenEverythingIsSilent)
{
    library.TIMEOUTS(300);
    library.DTR(1);
    library.RTS(1);
    library.SENDBYTE(65);
    library.CLOSECOM();
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(SerialPortTest, LinesThatCannotSwitchLeaveThePortWorking)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    library.DTR(1); // a pseudo-terminal has no modem lines
    library.RTS(1);
    library.SENDBYTE(65);
    EXPECT_EQ(terminal.received(1), Bytes{65});
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(SerialPortTest, FramesReachTheBoardAsItReadsThem)
{
    TimedLibrary timed(library);
    ASSERT_NE(timed.OPENCOM(terminal.description()), 0) << diagnostics.str();
    timed.TIMEINIT();
    sendApply(timed, {56, 6, 3});
    sendStore(timed, {56, 6, 3});

    const Bytes received = terminal.received(8);
    ASSERT_EQ(received, (Bytes{65, 56, 6, 3, 66, 56, 6, 3}));
    // Covers the three gaps inside the first frame, 65-56, 56-6 and 6-3. The gap to the next
    // frame, at index 4, is left out.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_GE(timed.sentAt[i] - timed.sentAt[i - 1], std::chrono::milliseconds(2));

    sim::FrameReader reader;
    std::vector<std::string> decoded;
    // The expected text up to "kHz" is 72 characters long, so the cut drops whatever the
    // description adds after the frequency. The bytes are fed in one after another here, so their
    // times are not those at which they were sent.
    for (const int byte : received)
        if (const auto frame = reader.take(static_cast<std::uint8_t>(byte), Clock::now()))
            decoded.push_back(sim::describe(*frame).substr(0, 72));
    EXPECT_EQ(decoded,
              (std::vector<std::string>{
                  "apply 65 56 6 3: code 0 (divide by 10), VDW 12, RDW 3, CLK2 8000.000 kHz",
                  "store 66 56 6 3: code 0 (divide by 10), VDW 12, RDW 3, CLK2 8000.000 kHz",
              }));
}

TEST_F(SerialPortTest, StalledByteIsDroppedWithinTheTimeOut)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    library.TIMEOUTS(100);
    terminal.stallOutput(true);
    const auto start = Clock::now();
    EXPECT_EQ(library.SENDBYTE(65), ByteOutcome::GivenUp);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(100));
    // The lower limit shows that the byte was given its full 100 ms; the upper leaves 150 ms for a
    // busy machine.
    EXPECT_LT(took, std::chrono::milliseconds(250));
    EXPECT_EQ(library.checkPort().state, PortStatus::State::Stalled);

    terminal.stallOutput(false);
    EXPECT_EQ(library.SENDBYTE(7), ByteOutcome::Sent);
    // Asks for two bytes though one is expected, so that the 65 given up during the stall would
    // show here if it had stayed in a buffer and gone out late.
    EXPECT_EQ(terminal.received(2, std::chrono::milliseconds(100)), Bytes{7});
    EXPECT_EQ(library.checkPort().state, PortStatus::State::Open);
    EXPECT_FALSE(library.checkPort().problem.any()); // the tooltip no longer speaks of the stall
}

// A far end that stops taking bytes between two frames: the frame meeting
// the stall is cut short at once, frames before and after reach the board
// whole, and the stall is said once.
TEST_F(SerialPortTest, StallCutsOnlyTheFrameItMeets)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    library.TIMEOUTS(300);
    ASSERT_TRUE(sendApply(library, {57, 66, 176}));
    terminal.stallOutput(true);
    const auto start = Clock::now();
    // The first byte already meets the stall. If each of the four waited out its 300 ms, this
    // frame alone would take 1200 ms, more than the 800 ms allowed below for both.
    EXPECT_FALSE(sendApply(library, {57, 66, 177}));
    EXPECT_FALSE(sendStore(library, {57, 66, 177}));
    const auto took = Clock::now() - start;
    terminal.stallOutput(false);
    ASSERT_TRUE(sendApply(library, {57, 67, 48}));

    // Room for twelve bytes where eight are expected: a left-over byte of the two cut frames, even
    // a lone 65 or 66, would show between or after the whole ones.
    EXPECT_EQ(terminal.received(12, std::chrono::milliseconds(200)),
              (Bytes{65, 57, 66, 176, 65, 57, 67, 48}));
    EXPECT_LT(took, std::chrono::milliseconds(2 * 300 + 200)); // one time-out per frame
    const std::string said = diagnostics.str();
    EXPECT_NE(said.find("stalled"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST_F(SerialPortTest, HangUpIsFoundWithoutSendingAndSaidOnce)
{
    ASSERT_NE(library.OPENCOM(terminal.description()), 0) << diagnostics.str();
    EXPECT_EQ(library.checkPort().state, PortStatus::State::Open);
    terminal.hangUp();
    const PortStatus lost = library.checkPort();
    EXPECT_EQ(lost.state, PortStatus::State::Lost);
    EXPECT_EQ(lost.device, terminal.path);
    // Asking again must give the same state without a second message, which the check for a single
    // line at the end confirms.
    EXPECT_EQ(library.checkPort().state, PortStatus::State::Lost);
    // The loss has closed the port, so the byte is answered with NoPort at once and not with
    // GivenUp after a time-out.
    EXPECT_EQ(library.SENDBYTE(1), ByteOutcome::NoPort);
    const std::string said = diagnostics.str();
    EXPECT_NE(said.find(": lost ("), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST_F(SerialPortTest, PortNameMayHoldColonsAndMessagesNameTheDeviceOpened)
{
    // Built like the names under /dev/serial/by-path. Splitting the description at its first colon
    // would end the port name at "pci-0000" and take the rest for settings.
    const fs::path link = fs::temp_directory_path() /
                          ("vortak-pci-0000:00:14.0-usb-0:1.2:1.0-port" + std::to_string(getpid()));
    fs::create_symlink(terminal.path, link);
    ASSERT_NE(library.OPENCOM("COM" + link.string() + ":9600,N,8,2"), 0) << diagnostics.str();
    library.SENDBYTE(66);
    EXPECT_EQ(terminal.received(1), Bytes{66});
    const PortStatus open = library.checkPort();
    // The status keeps both names apart: port is the one that was asked for, device the path the
    // link leads to.
    EXPECT_EQ(open.port, link.string());
    EXPECT_EQ(open.device, terminal.path);

    terminal.hangUp();
    library.SENDBYTE(1);
    EXPECT_NE(diagnostics.str().find(" (" + terminal.path + "): lost"), std::string::npos)
        << diagnostics.str();
    fs::remove(link);
}

TEST(PortNames, LeadToTheirDevicesOrSayWhyNot)
{
    ::unsetenv("VORTAK_COM3");
    ::setenv("VORTAK_COM5", "", 1);
    ::setenv("VORTAK_COM8", "pts/3", 1);
    ::setenv("VORTAK_COM9", "/dev/ttyUSB0", 1);
    struct Row {
        std::string name;
        std::string path;
        std::string problem;
    };
    // Numbers count from 1 while ttyS counts from 0, so "3" gives ttyS2 unless a variable names
    // another device. Other names are taken below /dev/ unless they are absolute. "pts/3" is fine
    // as a name but refused as the value of a variable. The name with a zero byte is given its
    // length, as the string would otherwise end at "ttyS0".
    const Row rows[] = {
        {"3", "/dev/ttyS2", ""},
        {"9", "/dev/ttyUSB0", ""},
        {"5", "/dev/ttyS4", ""}, // an empty VORTAK_COM5 is as good as none
        {"ttyUSB0", "/dev/ttyUSB0", ""},
        {"serial/by-id/usb-FTDI", "/dev/serial/by-id/usb-FTDI", ""},
        {"pts/3", "/dev/pts/3", ""},
        {"/dev/serial/by-id/usb-FTDI", "/dev/serial/by-id/usb-FTDI", ""},
        {"8", "", "VORTAK_COM8 must name a device by its absolute path"},
        {"0", "", "no such port"},
        {"", "", "no such port"},
        {std::string("ttyS0\0/etc/passwd", 16), "", "control character"},
        {"ttyS0\n", "", "control character"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PortPath found = portPathFor(row.name);
        EXPECT_EQ(found.path, row.path);
        const std::string said = problemText(found.problem);
        // For rows without a problem this finds the empty string in any text and passes; the check
        // after it is the one that demands silence there.
        EXPECT_NE(said.find(row.problem), std::string::npos) << said;
        EXPECT_EQ(said.empty(), row.problem.empty()) << said;
    }
    ::unsetenv("VORTAK_COM5");
    ::unsetenv("VORTAK_COM8");
    ::unsetenv("VORTAK_COM9");
}

TEST(Delay, NeverReturnsEarly)
{
    std::ostringstream diagnostics;
    QtSerialLibrary library(diagnostics, problemLine);
    library.TIMEINIT();
    // Takes in a delay below one millisecond, which a wait counted in whole milliseconds could
    // round down to nothing. There is no upper limit, since a busy machine may wake the program
    // late.
    for (const double ms : {2.0, 0.5, 2.0, 5.0}) {
        const auto start = Clock::now();
        library.DELAY(ms);
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        EXPECT_GE(took.count(), ms);
    }
}

} // namespace
} // namespace vortak
