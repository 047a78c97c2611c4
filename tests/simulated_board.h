#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
    }
    ~SimulatedBoard()
    {
        end(SIGTERM);
        std::remove(logPath.c_str());
    }
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // The board goes away, as when the cable is pulled.
    void unplug() { end(SIGKILL); }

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
};

} // namespace vortak
