// Each way a port fails has its own word, for callers to branch on, with the
// system's own message beside it; the holder of a device in use is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "cli/port_problems.h"
#include "link/device_claim.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "pseudo_terminal.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

struct FaultRow {
    const char* shows;
    std::function<PortStatus(QtSerialLibrary&, PseudoTerminal&)> meet;
    PortFault fault;
    std::string window; // the start of what the window says of it
    std::string cli{};  // the same for vortak-cli, where it says otherwise
};

PortStatus opening(QtSerialLibrary& library, const std::string& name)
{
    library.OPENCOM("COM" + name + ":9600,N,8,2");
    return library.checkPort();
}

// Opened as nobody, who may not write a device of root's with mode 0620.
PortStatus openedAsNobody(QtSerialLibrary& library, const std::string& name)
{
    if (geteuid() != 0)
        return opening(library, name);
    const pid_t child = fork();
    if (child == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
            setuid(nobody->pw_uid) != 0)
            _exit(100);
        _exit(static_cast<int>(opening(library, name).problem.fault));
    }
    int status = 0;
    waitpid(child, &status, 0);
    PortStatus seen;
    seen.problem.fault = static_cast<PortFault>(WEXITSTATUS(status));
    return seen;
}

const FaultRow faultRows[] = {
    {"a path that leads nowhere",
     [](QtSerialLibrary& l, PseudoTerminal&) { return opening(l, "/nonexistent/vortak-port"); },
     PortFault::NoSuchDevice, "no such device"},
    {"a name holding a line break",
     [](QtSerialLibrary& l, PseudoTerminal&) { return opening(l, "tty\nS0"); }, PortFault::BadName,
     "the port name holds a control character (a line break or NUL)"},
    {"a name that is not UTF-8",
     [](QtSerialLibrary& l, PseudoTerminal&) { return opening(l, "/tmp/vortak-\xff"); },
     PortFault::BadName, "the port name is not valid UTF-8, so it cannot be opened as written"},
    {"a device that is no terminal",
     [](QtSerialLibrary& l, PseudoTerminal&) { return opening(l, "/dev/null"); },
     PortFault::NotASerialPort, "not a serial port"},
    {"a terminal that is no board's port",
     [](QtSerialLibrary& l, PseudoTerminal&) { return opening(l, "/dev/ptmx"); },
     PortFault::NotASerialPort, "the pseudo-terminal multiplexer (/dev/ptmx), not a board's port"},
    {"a name the system cannot follow, in the system's words",
     [](QtSerialLibrary& l, PseudoTerminal&) {
         const std::string loop =
             (std::filesystem::temp_directory_path() / ("vortak-loop-" + std::to_string(getpid())))
                 .string();
         std::filesystem::remove(loop);
         std::filesystem::create_symlink(loop, loop);
         const PortStatus seen = opening(l, loop);
         std::filesystem::remove(loop);
         return seen;
     },
     PortFault::System, "Too many levels of symbolic links"},
    {"a device this user may not write",
     [](QtSerialLibrary& l, PseudoTerminal& t) {
         // Root opens it as nobody; an ordinary user owns the device, so its
         // mode refuses the owner too.
         chmod(t.path.c_str(), geteuid() == 0 ? 0600 : 0000);
         return openedAsNobody(l, t.path);
     },
     PortFault::Permission, "permission denied"},
    {"a device another program holds",
     [](QtSerialLibrary& l, PseudoTerminal& t) {
         static std::ostringstream ignored;
         static QtSerialLibrary holder(ignored, problemLine);
         holder.OPENCOM(t.description());
         const PortStatus seen = opening(l, t.path);
         holder.CLOSECOM();
         return seen;
     },
     PortFault::InUse,
     "in use by another program (process " + std::to_string(getpid()) + " (link_test))"},
    {"a board whose record another program holds",
     [](QtSerialLibrary& l, PseudoTerminal& t) {
         const std::string record = frameRecordPath(t.path);
         const int held = open(record.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
         EXPECT_EQ(flock(held, LOCK_EX | LOCK_NB), 0) << record;
         const PortStatus seen = opening(l, t.path);
         unlink(record.c_str());
         close(held);
         return seen;
     },
     PortFault::InUse,
     "in use by another program (process " + std::to_string(getpid()) + " (link_test))"},
    {"a device that goes away",
     [](QtSerialLibrary& l, PseudoTerminal& t) {
         l.OPENCOM(t.description());
         t.hangUp();
         return l.checkPort();
     },
     PortFault::Lost,
     "lost (the device went away); nothing more is sent until a port option opens a port again",
     "lost (the device went away); nothing more is sent; run the command again once the board is "
     "back"},
    {"a line that takes nothing",
     [](QtSerialLibrary& l, PseudoTerminal& t) {
         l.OPENCOM(t.description());
         l.TIMEOUTS(50);
         t.stallOutput(true);
         l.SENDBYTE(65);
         t.stallOutput(false);
         return l.checkPort();
     },
     PortFault::Stalled, "stalled: a byte could not go out within 50 ms"},
};

// The serial layer gives the word and the facts; the window and vortak-cli
// each say it in their own words, the window also on standard error.
TEST(PortFaults, EachFailureHasItsWordAndEachProgramsWords)
{
    for (const FaultRow& row : faultRows) {
        SCOPED_TRACE(row.shows);
        PseudoTerminal terminal;
        std::ostringstream diagnostics;
        QtSerialLibrary library(diagnostics, problemLine);
        const PortStatus seen = row.meet(library, terminal);
        const std::string window = problemText(seen.problem);
        const std::string cli = cli::problemText(seen.problem);
        EXPECT_EQ(seen.problem.fault, row.fault) << window;
        EXPECT_TRUE(window.starts_with(row.window)) << window;
        EXPECT_TRUE(cli.starts_with(row.cli.empty() ? row.window : row.cli)) << cli;
        if (row.fault == PortFault::InUse) {
            EXPECT_EQ(seen.problem.holder, "process " + std::to_string(getpid()) + " (link_test)");
        }
        if (!diagnostics.str().empty()) { // a child's opening speaks on its own stream
            EXPECT_TRUE(diagnostics.str().ends_with("vortak: " + problemLine(seen) + "\n"))
                << diagnostics.str();
        }
    }
}

} // namespace
} // namespace vortak

namespace vortak {
namespace {

// Another program holds the device under its lock at 115200 8N1: the
// opening is refused with the holder named, and the held line's settings
// are never touched, not even for a moment (Qt restores them as it closes a
// port it configured, so the board end watches in packet mode, where every
// change of a line in external-processing mode is reported).
TEST(HeldPort, OpeningNeverTouchesTheHoldersLineSettings)
{
    PseudoTerminal terminal;
    const int held = open(terminal.path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    termios line = terminal.settings();
    cfsetospeed(&line, B115200);
    cfsetispeed(&line, B115200);
    line.c_cflag &= ~CSTOPB;
    line.c_lflag |= EXTPROC;
    ASSERT_EQ(tcsetattr(held, TCSANOW, &line), 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    int packets = 1;
    ASSERT_EQ(ioctl(terminal.boardEnd(), TIOCPKT, &packets), 0);

    std::ostringstream diagnostics;
    QtSerialLibrary library(diagnostics, problemLine);
    EXPECT_EQ(library.OPENCOM(terminal.description()), 0);
    const PortStatus refused = library.checkPort();
    EXPECT_EQ(refused.problem.fault, PortFault::InUse);
    EXPECT_EQ(refused.problem.holder, "process " + std::to_string(getpid()) + " (link_test)");
    pollfd watch{terminal.boardEnd(), POLLIN | POLLPRI, 0};
    EXPECT_EQ(poll(&watch, 1, 0), 0) << "the held line's settings were changed";
    close(held);
}

} // namespace
} // namespace vortak
