#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/suite_devices.h"

namespace vortak {

// The board simulator (vortak-sim) in a process of its own, reading its
// pseudo-terminal as the time-out firmware does or, strict, as a plain one.
// It can be unplugged.
class SimulatedBoard {
public:
    explicit SimulatedBoard(bool strict) : strict(strict)
    {
        const std::string stem = "/tmp/vortak-board-" + std::to_string(getpid()) + "-" +
                                 std::to_string(reinterpret_cast<std::uintptr_t>(this));
        logPath = stem + ".log";
        const std::string pathFile = stem + ".path";
        pid = fork();
        if (pid == 0) {
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, 1);
            const char* reading = strict ? "--strict" : "--path-file";
            if (strict)
                execl(VORTAK_SIM, "vortak-sim", reading, "--path-file", pathFile.c_str(), nullptr);
            else
                execl(VORTAK_SIM, "vortak-sim", "--path-file", pathFile.c_str(), nullptr);
            _exit(127);
        }
        for (int tries = 0; tries < 500 && device.empty(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream(pathFile) >> device;
        }
        std::remove(pathFile.c_str());
        if (device.empty())
            throw std::runtime_error("the board simulator did not start");
        noteSuiteDevice(device);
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
        std::remove(logPath.c_str());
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

    // What the board printed after its banner, once it has read all that
    // was sent: the frames it acted on ("apply 65 56 6 3: ..."), stray
    // bytes, and the summary line.
    std::vector<std::string> finish()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        end(SIGTERM);
        std::vector<std::string> lines;
        std::ifstream log(logPath);
        std::string line;
        std::getline(log, line); // the banner
        while (std::getline(log, line))
            lines.push_back(line);
        return lines;
    }

    std::string device;
    const bool strict;

private:
    void end(int signal)
    {
        if (pid <= 0)
            return;
        kill(pid, SIGCONT);
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    pid_t pid = 0;
    std::string logPath;
    int line = -1; // the device end, held from the start
};

} // namespace vortak
