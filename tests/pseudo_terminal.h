#pragma once

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "tests/suite_devices.h"

namespace vortak {

// A pseudo-terminal pair standing in for a serial port: the program opens
// the device end, the test reads at the board end. Raw from the start, so
// every byte arrives as it was sent.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[256];
        if (openpty(&board, &device, name, &raw, nullptr) != 0)
            throw std::runtime_error("no pseudo-terminal");
        path = name;
        noteSuiteDevice(path);
    }
    // The device end stays open until the test program ends: while it is
    // open the system gives its number to no other pseudo-terminal, so that a
    // test run beside this one is never handed a device whose lock file this
    // program's serial library has yet to remove.
    ~PseudoTerminal() { hangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The description that opens this device through its path.
    std::string description(const char* line = "9600,N,8,2") const
    {
        return "COM" + path + ":" + line;
    }

    // What reached the board end, waiting up to the time given for `expected` bytes.
    std::vector<int> received(std::size_t expected,
                              std::chrono::milliseconds wait = std::chrono::milliseconds(500))
    {
        std::vector<int> bytes;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (bytes.size() < expected && std::chrono::steady_clock::now() < deadline) {
            pollfd watch{board, POLLIN, 0};
            if (poll(&watch, 1, 10) <= 0)
                continue;
            std::uint8_t chunk[256];
            const ssize_t got = read(board, chunk, sizeof chunk);
            for (ssize_t i = 0; i < got; ++i)
                bytes.push_back(chunk[i]);
        }
        return bytes;
    }

    termios settings() const
    {
        termios current{};
        tcgetattr(device, &current);
        return current;
    }

    // The board end goes away, as when the cable is pulled.
    void hangUp()
    {
        if (board >= 0)
            close(board);
        board = -1;
    }

    int boardEnd() const { return board; }

    // Stops or restarts output towards the board, as a far end that stops
    // reading (or holds the line with XOFF) does.
    void stallOutput(bool stalled) { tcflow(device, stalled ? TCOOFF : TCOON); }

    std::string path;

private:
    int board = -1;
    int device = -1; // held, so that the device end stays a terminal to inspect
};

} // namespace vortak
