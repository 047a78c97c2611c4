// A device is what it is, not the name it was opened under: one lock across
// all its names and nodes, the record of a cut frame kept per device for the
// next program, names opened as the bytes checked, and terminals that are no
// board's port refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>

#include "line_events.h"
#include "link/device_claim.h"
#include "link/device_commands.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "pseudo_terminal.h"
#include "simulated_board.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

constexpr ProgrammingWord cut{56, 65, 176};   // 5560 kHz
constexpr ProgrammingWord latest{56, 66, 37}; // 7180 kHz

std::string scratchName(const std::string& stem)
{
    return (fs::temp_directory_path() / (stem + std::to_string(getpid()))).string();
}

std::vector<std::string> framesAndStray(std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("vortak-sim:"); });
    for (std::string& line : lines)
        line = line.substr(0, line.find(':'));
    return lines;
}

// A program cut a frame short and ended without paying (as when killed
// between two bytes): the next program to open the device, under another
// name, pays the owed bytes, lets the line settle, and says so.
TEST(FrameRecord, CutFrameIsPaidByTheNextProgramUnderAnyName)
{
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict board" : "time-out board");
        SimulatedBoard board(strict);
        const pid_t child = fork();
        if (child == 0) {
            std::ostringstream ignored;
            QtSerialLibrary first(ignored, problemLine);
            LineEvents stalled(first, board, LineEvents::StallLine, 3);
            if (!openNamedPort(first, board.device) || sendApply(stalled, cut))
                _exit(2);
            _exit(0); // no clean-up, as after SIGKILL between two bytes
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0);
        board.endHoldOfAKilledProgram();
        board.stallOutput(false);

        const std::string link = scratchName("vortak-other-name-");
        fs::create_symlink(board.device, link);
        std::ostringstream diagnostics;
        QtSerialLibrary next(diagnostics, problemLine);
        ASSERT_TRUE(openNamedPort(next, link)) << diagnostics.str();
        EXPECT_NE(diagnostics.str().find("an earlier run cut a frame short; the last 2 bytes of "
                                         "the apply frame 65 56 65 176 go out first, then 600 "
                                         "ms of silence"),
                  std::string::npos)
            << diagnostics.str();
        EXPECT_EQ(next.checkPort().owedBytes, 2);
        EXPECT_TRUE(sendApply(next, latest));
        EXPECT_EQ(next.checkPort().owedBytes, 0);
        next.CLOSECOM();
        fs::remove(link);
        // The time-out board has the cut frame whole only when the rest came
        // within its 500 ms, which a busy machine may not manage.
        const std::vector<std::string> paidThenLatest = {"apply 65 56 65 176", "apply 65 56 66 37"};
        const auto frames = framesAndStray(board.finish());
        if (strict || frames.size() == 2) {
            EXPECT_EQ(frames, paidThenLatest);
        } else {
            EXPECT_EQ(frames, std::vector<std::string>{paidThenLatest.back()});
        }
    }
}

// A run cut after two bytes of its frame through one name, ended without
// paying (as when killed between two bytes).
void cutThrough(const std::string& name)
{
    std::ostringstream ignored;
    QtSerialLibrary first(ignored, problemLine);
    ASSERT_TRUE(openNamedPort(first, name)) << ignored.str();
    first.SENDBYTE('A');
    first.SENDBYTE(56);
    first.recordFrame({{'A', 56, 65, 176}, 2, false});
} // a record that is not clear outlives its program

std::string applyThrough(const std::string& name)
{
    std::ostringstream said;
    QtSerialLibrary next(said, problemLine);
    if (!openNamedPort(next, name) || !sendApply(next, latest))
        return said.str() + "(not sent)";
    return said.str();
}

// One board under every name: a frame cut through one of them is paid
// through any other, also once the name it was cut through is gone. A bind
// mount passes no link a path could be resolved through.
TEST(FrameRecord, OneBoardUnderEveryName)
{
    enum class Name { Node, Link, BindMount };
    struct Row {
        const char* shows;
        Name cut;
        Name pay;
        bool linkGoesBetween;
    };
    const Row rows[] = {
        {"node, then a link to it", Name::Node, Name::Link, false},
        {"a link (as /dev/serial/by-id), then the node once the link is gone", Name::Link,
         Name::Node, true},
        {"a link, then a bind mount of the node", Name::Link, Name::BindMount, false},
        {"a bind mount, then the node", Name::BindMount, Name::Node, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        SimulatedBoard board(true);
        const std::string link = scratchName("vortak-by-id-");
        const std::string bound = scratchName("vortak-bound-");
        fs::create_symlink(board.device, link);
        std::ofstream(bound).close();
        const bool mounted =
            mount(board.device.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) == 0;
        const auto named = [&](Name name) {
            return name == Name::Node ? board.device : name == Name::Link ? link : bound;
        };
        if (!mounted && (row.cut == Name::BindMount || row.pay == Name::BindMount)) {
            fs::remove(link);
            fs::remove(bound);
            continue; // needs root to mount the device under a second path
        }
        cutThrough(named(row.cut));
        if (row.linkGoesBetween)
            fs::remove(link);
        const std::string said = applyThrough(named(row.pay));
        if (mounted)
            umount2(bound.c_str(), MNT_DETACH);
        fs::remove(link);
        fs::remove(bound);
        EXPECT_NE(said.find("an earlier run cut a frame short; the last 2 bytes"),
                  std::string::npos)
            << said;
        EXPECT_EQ(framesAndStray(board.finish()),
                  (std::vector<std::string>{"apply 65 56 65 176", "apply 65 56 66 37"}));
    }
}

// A board new at the device number of one whose frame was cut (a board
// replugged, a new pseudo-terminal, a second node made for the number) is
// another board: the earlier one's record is said and removed, never paid,
// and the silence goes first.
TEST(FrameRecord, ABoardNewAtTheSameNumberIsNotPaidTheEarlierOnesDebt)
{
    SimulatedBoard board(true);
    const std::string identity = frameRecordBoard(board.device);
    const std::string earlier = identity.substr(0, identity.find('@')) + "@1.000000000";
    std::ofstream(frameRecordPath(board.device)) << "vortak frame record\ndevice " << earlier
                                                 << "\nframe 065 056 065 176\nsent 2\nsettled 0\n";
    const std::string said = applyThrough(board.device);
    EXPECT_NE(said.find("unpaid: it belongs to board " + earlier + ", not to this one"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("600 ms of silence go first"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(frameRecordPath(board.device)));
    EXPECT_EQ(framesAndStray(board.finish()), std::vector<std::string>{"apply 65 56 66 37"});
}

struct Pty {
    int board = -1;
    int device = -1;
    std::string path;
    long long made = 0; // as the suite noted it
};

Pty openRawPty()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256];
    Pty pty;
    if (openpty(&pty.board, &pty.device, name, &raw, nullptr) == 0) {
        pty.path = name;
        pty.made = noteSuiteDevice(pty.path);
    }
    return pty;
}

// Both ends closed: the number is free for any program again.
void closePty(const Pty& pty)
{
    close(pty.device);
    close(pty.board);
    noteSuiteDeviceReleased(pty.path, pty.made);
}

std::vector<int> bytesAt(int board, std::size_t expected)
{
    std::vector<int> bytes;
    for (pollfd watch{board, POLLIN, 0}; bytes.size() < expected && poll(&watch, 1, 2000) == 1;) {
        std::uint8_t chunk[16];
        const ssize_t got = read(board, chunk, sizeof chunk);
        for (ssize_t i = 0; i < got; ++i)
            bytes.push_back(chunk[i]);
        if (got <= 0)
            break;
    }
    return bytes;
}

// A pseudo-terminal closed and a new one given its number, as a board
// replugged: the bytes owed to the earlier one do not go to the new one.
TEST(FrameRecord, ANewPseudoTerminalAtTheNumberIsAnotherBoard)
{
    Pty first = openRawPty();
    ASSERT_FALSE(first.path.empty());
    const std::string identity = frameRecordBoard(first.path);
    cutThrough(first.path);
    EXPECT_EQ(bytesAt(first.board, 2), (std::vector<int>{65, 56}));
    closePty(first);
    std::vector<Pty> others; // numbers another program took meanwhile
    Pty again = openRawPty();
    while (again.path != first.path && !again.path.empty() && others.size() < 32) {
        others.push_back(again);
        again = openRawPty();
    }
    for (const Pty& other : others)
        closePty(other);
    if (again.path != first.path) {
        fs::remove(frameRecordPath(first.path));
        GTEST_SKIP() << "another program took the number of " << first.path;
    }
    ASSERT_NE(frameRecordBoard(again.path), identity);
    const std::string said = applyThrough(again.path);
    EXPECT_NE(said.find("unpaid: it belongs to board " + identity + ", not to this one"),
              std::string::npos)
        << said;
    EXPECT_EQ(bytesAt(again.board, 4), (std::vector<int>{65, 56, 66, 37}));
    closePty(again);
}

// A record that cannot be trusted is said and removed, and nothing of it
// reaches the board.
TEST(FrameRecord, RecordThatCannotBeTrustedIsRemovedUnpaid)
{
    struct Row {
        const char* shows;
        std::string text; // {device} stands for the device's number
        const char* reason;
    };
    const Row rows[] = {
        {"not a record", "garbage\n", "it is not a frame record"},
        {"a byte beyond 255",
         "vortak frame record\ndevice {device}\nframe 065 056 265 176\nsent 2\nsettled 0\n",
         "it holds a byte outside 0 to 255"},
        {"no command byte",
         "vortak frame record\ndevice {device}\nframe 060 056 065 176\nsent 2\nsettled 0\n",
         "it is not a frame record"},
        {"cut after its end",
         "vortak frame record\ndevice {device}\nframe 065 056 065 176\nsent 5\nsettled 0\n",
         "it is not a frame record"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        SimulatedBoard board(true);
        std::string text = row.text;
        if (const auto at = text.find("{device}"); at != std::string::npos)
            text.replace(at, 8, frameRecordBoard(board.device));
        const std::string record = frameRecordPath(board.device);
        std::ofstream(record) << text;

        std::ostringstream diagnostics;
        QtSerialLibrary library(diagnostics, problemLine);
        ASSERT_TRUE(openNamedPort(library, board.device)) << diagnostics.str();
        EXPECT_NE(diagnostics.str().find("removed " + record + " unpaid: " + row.reason),
                  std::string::npos)
            << diagnostics.str();
        EXPECT_TRUE(sendApply(library, latest));
        library.CLOSECOM();
        EXPECT_FALSE(fs::exists(record));
        EXPECT_EQ(framesAndStray(board.finish()), std::vector<std::string>{"apply 65 56 66 37"});
    }
}

// Root passes the terminal's own exclusive mode, and a path that is no
// symlink (a bind mount, a second node of the device) passes a lock kept by
// name: a lock kept by the device itself holds.
TEST(OneDeviceOneLock, DeviceMountedUnderASecondPathIsRefusedWhileHeld)
{
    PseudoTerminal terminal;
    const std::string second = scratchName("vortak-second-path-");
    std::ofstream(second).close();
    if (mount(terminal.path.c_str(), second.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        fs::remove(second);
        GTEST_SKIP() << "needs root to mount the device under a second path";
    }
    std::ostringstream diagnostics;
    QtSerialLibrary window(diagnostics, problemLine);
    QtSerialLibrary other(diagnostics, problemLine);
    ASSERT_NE(window.OPENCOM(terminal.description()), 0) << diagnostics.str();
    EXPECT_EQ(other.OPENCOM("COM" + second + ":9600,N,8,2"), 0);
    EXPECT_NE(diagnostics.str().find(second + ": in use by another program"), std::string::npos)
        << diagnostics.str();
    window.CLOSECOM();
    EXPECT_NE(other.OPENCOM("COM" + second + ":9600,N,8,2"), 0) << diagnostics.str();
    other.CLOSECOM();
    umount2(second.c_str(), MNT_DETACH);
    fs::remove(second);
}

// A name that is not valid UTF-8 would be opened as another name than the
// one checked: it is refused. The name it would have become is another port.
TEST(PortNameBytes, NameThatIsNotUtf8IsRefusedAndItsLookalikeOpensItsOwnDevice)
{
    PseudoTerminal meant;
    PseudoTerminal lookalike;
    const std::string invalid = scratchName("vortak-b\xff-");
    const std::string replaced = scratchName("vortak-b\xef\xbf\xbd-");
    fs::create_symlink(meant.path, invalid);
    fs::create_symlink(lookalike.path, replaced);

    std::ostringstream diagnostics;
    QtSerialLibrary library(diagnostics, problemLine);
    EXPECT_EQ(library.OPENCOM("COM" + invalid + ":9600,N,8,2"), 0);
    EXPECT_NE(diagnostics.str().find("the port name is not valid UTF-8"), std::string::npos)
        << diagnostics.str();
    library.SENDBYTE(65);
    EXPECT_EQ(lookalike.received(1, std::chrono::milliseconds(50)), std::vector<int>{});

    ASSERT_NE(library.OPENCOM("COM" + replaced + ":9600,N,8,2"), 0) << diagnostics.str();
    library.SENDBYTE(66);
    EXPECT_EQ(lookalike.received(1), std::vector<int>{66});
    EXPECT_EQ(meant.received(1, std::chrono::milliseconds(50)), std::vector<int>{});
    fs::remove(invalid);
    fs::remove(replaced);
}

TEST(NotABoardsPort, TerminalsOfTheSystemAreRefusedWithTheReason)
{
    struct Row {
        const char* path;
        const char* reason;
    };
    const Row rows[] = {
        {"/dev/tty", "the controlling terminal (/dev/tty), not a board's port"},
        {"/dev/ptmx", "the pseudo-terminal multiplexer (/dev/ptmx), not a board's port"},
        {"/dev/console", "the system console, not a board's port"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        std::ostringstream diagnostics;
        QtSerialLibrary library(diagnostics, problemLine);
        EXPECT_EQ(library.OPENCOM(std::string("COM") + row.path + ":9600,N,8,2"), 0);
        EXPECT_NE(diagnostics.str().find(std::string(row.path) + ": " + row.reason),
                  std::string::npos)
            << diagnostics.str();
    }
}

// Run in a session whose controlling terminal is a pseudo-terminal, as in a
// terminal window: that terminal is refused, under its own name too.
TEST(NotABoardsPort, TerminalTheProgramRunsInIsRefused)
{
    PseudoTerminal own;
    PseudoTerminal other;
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int terminal = open(own.path.c_str(), O_RDWR);
        if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0)
            _exit(3);
        std::ostringstream diagnostics;
        QtSerialLibrary library(diagnostics, problemLine);
        const bool ownRefused =
            library.OPENCOM(own.description()) == 0 &&
            diagnostics.str().find("the terminal this program runs in, not a board's port") !=
                std::string::npos;
        const bool otherOpens = library.OPENCOM(other.description()) != 0;
        library.CLOSECOM(); // _exit runs no destructor: the lock and record go here
        _exit(ownRefused && otherOpens ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace vortak
