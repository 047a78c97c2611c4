#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/suite_devices.h"

namespace vortak {

// The board simulator (vortak-sim) in a process of its own, the one way
// tests drive it: reading its pseudo-terminal as the time-out firmware does
// or, strict, as a plain one. Its output comes through a pipe, line by line
// as the board acts, or all at once when it has stopped. It can be unplugged.
class SimulatedBoard {
public:
    explicit SimulatedBoard(bool strict = false) : strict(strict)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("no pipe for the board simulator: ") +
                                     std::strerror(errno));
        pid = fork();
        if (pid == 0) {
            dup2(ends[1], 1);
            if (strict)
                execl(VORTAK_SIM, "vortak-sim", "--strict", nullptr);
            else
                execl(VORTAK_SIM, "vortak-sim", nullptr);
            _exit(127);
        }
        close(ends[1]);
        output = ends[0];
        std::string banner;
        if (!readLine(banner, std::chrono::seconds(5)) ||
            banner.find("board on ") == std::string::npos)
            throw std::runtime_error("the board simulator did not start: \"" + banner + "\"");
        const std::size_t at = banner.find("board on ") + 9;
        device = banner.substr(at, banner.find(' ', at) - at);
        made = noteSuiteDevice(device);
        // Opened before any program takes the device for itself: an exclusive
        // terminal refuses a second opening to anyone but root.
        line = open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (line < 0)
            throw std::runtime_error("cannot open " + device + ": " + std::strerror(errno));
    }
    ~SimulatedBoard()
    {
        end(SIGTERM);
        close(line);
        close(output);
        noteSuiteDeviceReleased(device, made); // gone with the simulator and this end
    }
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // The board goes away, as when the cable is pulled.
    void unplug() { end(SIGKILL); }

    // Stops or restarts the line's output towards the board, as a far end
    // holding the line with XOFF does. Throws when the line does not obey, so
    // that no test goes on without the stall it needs.
    void stallOutput(bool stalled)
    {
        if (tcflow(line, stalled ? TCOOFF : TCOON) != 0)
            throw std::runtime_error("cannot " + std::string(stalled ? "stop" : "restart") +
                                     " the output of " + device + ": " + std::strerror(errno));
    }

    int lineEnd() const { return line; }

    // A program that held the device for itself was killed. On a serial port
    // its hold ends with it, as nobody else has the device open; here this
    // end and the simulator's still do, so the hold is ended for it.
    void endHoldOfAKilledProgram()
    {
        if (ioctl(line, TIOCNXCL) != 0)
            throw std::runtime_error("cannot end the exclusive hold on " + device + ": " +
                                     std::strerror(errno));
    }

    // The next lines the board prints as it acts, up to the number expected;
    // waits up to 10 s for each (a busy machine may start a program slowly).
    std::vector<std::string> lines(int expected)
    {
        std::vector<std::string> read;
        std::string next;
        while (std::ssize(read) < expected && readLine(next, std::chrono::seconds(10)))
            read.push_back(next);
        return read;
    }

    // What the board printed after the lines read so far, once it has read
    // all that was sent: the frames it acted on ("apply 65 56 6 3: ..."),
    // stray bytes, and the summary line.
    std::vector<std::string> finish()
    {
        end(SIGTERM); // it reads what has arrived before it stops
        return rest();
    }

    // Holds the simulator (SIGSTOP) until it is ended; returns once it is held.
    void hold()
    {
        kill(pid, SIGSTOP);
        const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
        for (std::string state = "R"; state != "T" && !state.empty();) {
            state.clear();
            std::ifstream(stat).ignore(4096, ')') >> state; // empty once it is gone
            std::this_thread::yield();
        }
    }

    // The longest of the gaps the board measured between a frame's bytes,
    // from its line "apply 65 ...; gaps 2.05 2.04 2.06 ms".
    static double longestGapMs(const std::string& frame)
    {
        std::istringstream gaps(frame.substr(frame.rfind("gaps ") + 5));
        double longest = 0;
        for (double gap = 0; gaps >> gap;)
            longest = std::max(longest, gap);
        return longest;
    }

    // When the board saw a frame's first and last bytes, in ms since it
    // started, from its line "apply 65 ...; first byte at 1520.31 ms; gaps
    // 2.05 2.04 2.06 ms": the wire's own times, which a test reading the
    // line late does not shift.
    struct Arrival {
        double firstByteMs;
        double lastByteMs;
    };
    static Arrival arrivalOf(const std::string& frame)
    {
        const std::size_t at = frame.rfind("first byte at ");
        if (at == std::string::npos)
            throw std::runtime_error("a frame line without its arrival: \"" + frame + "\"");
        std::istringstream times(frame.substr(at + 14));
        Arrival arrival{};
        std::string unit;
        std::string gapsWord;
        times >> arrival.firstByteMs >> unit >> gapsWord;
        arrival.lastByteMs = arrival.firstByteMs;
        for (double gap = 0; times >> gap;)
            arrival.lastByteMs += gap;
        return arrival;
    }

    // The pause the board saw from the last byte of one frame to the first
    // byte of the next.
    static double pauseBetweenMs(const std::string& frame, const std::string& next)
    {
        return arrivalOf(next).firstByteMs - arrivalOf(frame).lastByteMs;
    }

    // Whether the board read the frame late, its times for it being when it
    // got to the bytes rather than when they arrived, later: bytes the
    // sender spaced by its pause read together (a gap under half of it), or
    // the last byte read more than 10 ms after the one before. A board
    // starved on a busy machine reads so.
    static bool readLate(const std::string& frame, double pauseMs)
    {
        std::istringstream gaps(frame.substr(frame.rfind("gaps ") + 5));
        double gap = 0;
        for (int i = 0; i < 3 && gaps >> gap; ++i)
            if (gap < pauseMs / 2)
                return true;
        return gap > pauseMs + 10;
    }

    // Ends the simulator with the signal; its exit status, -1 when it was
    // killed by the signal rather than stopping on it.
    int stopWith(int signal) { return end(signal); }

    // Once it has ended: the lines it printed after those read so far.
    std::vector<std::string> rest()
    {
        std::vector<std::string> lines;
        std::string next;
        while (readLine(next, std::chrono::seconds(5)))
            lines.push_back(next);
        return lines;
    }

    std::string device;
    const bool strict;

private:
    int end(int signal)
    {
        if (pid <= 0)
            return exitStatus;
        kill(pid, signal);
        kill(pid, SIGCONT); // a held simulator takes the signal as it goes on
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus;
    }

    // One line without its end, waiting up to the time given for it; false
    // at the end of the output or when the time ran out.
    bool readLine(std::string& text, std::chrono::milliseconds wait)
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const std::size_t end = pending.find('\n');
            if (end != std::string::npos) {
                text = pending.substr(0, end);
                pending.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{output, POLLIN, 0};
            if (left.count() <= 0)
                return false;
            const int ready = poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char bytes[4096];
            const ssize_t count = read(output, bytes, sizeof bytes);
            if (count <= 0)
                return false;
            pending.append(bytes, static_cast<std::size_t>(count));
        }
    }

    pid_t pid = 0;
    int exitStatus = -1;
    int output = -1;     // the simulator's standard output
    std::string pending; // read from it, not yet a whole line
    int line = -1;       // the device end, held from the start
    long long made = 0;  // as the suite noted the device
};

} // namespace vortak
