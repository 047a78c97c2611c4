// vortak-sim: a stand-in for the board. Opens a pseudo-terminal, tells which
// device to give Vortak, and prints every frame that arrives, decoded.
//
//   vortak-sim [--path-file FILE | --help]
//
// With --path-file the device path is also written to FILE once the device
// is ready, for scripts. Stops on SIGINT or SIGTERM.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "tools/simulator/frame_decoder.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop; // no SA_RESTART: a blocked read returns
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool writePathFile(const std::string& file, const std::string& device)
{
    const std::string partial = file + ".partial";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (!out)
        return false;
    std::fprintf(out, "%s\n", device.c_str());
    return std::fclose(out) == 0 && std::rename(partial.c_str(), file.c_str()) == 0;
}

void printStray(const std::vector<std::uint8_t>& stray)
{
    if (stray.empty())
        return;
    std::printf("stray bytes:");
    for (const auto byte : stray)
        std::printf(" %d", byte);
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    std::string pathFile;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: vortak-sim [--path-file FILE]\n"
                    "A stand-in for the ICS307-2 board: opens a pseudo-terminal, prints its\n"
                    "device, and prints every frame that arrives as the chip reads it.\n");
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--path-file") == 0)
        pathFile = argv[2];
    else if (argc != 1) {
        std::fprintf(stderr, "usage: vortak-sim [--path-file FILE]\n");
        return 2;
    }

    int board = -1;
    int device = -1; // kept open, so that Vortak closing its port does not hang up the board's end
    char deviceName[256];
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    if (openpty(&board, &device, deviceName, &raw, nullptr) != 0) {
        std::fprintf(stderr, "vortak-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    fchmod(device, 0660); // the owner and the tty group, as for a serial port
    installStopHandlers();
    std::printf("vortak-sim: board on %s (VORTAK_COM1=%s)\n", deviceName, deviceName);
    std::fflush(stdout);
    if (!pathFile.empty() && !writePathFile(pathFile, deviceName)) {
        std::fprintf(stderr, "vortak-sim: cannot write %s\n", pathFile.c_str());
        return 1;
    }

    vortak::sim::FrameReader reader;
    std::uint8_t byte = 0;
    while (!stopRequested) {
        const ssize_t got = read(board, &byte, 1);
        if (got != 1) {
            if (got < 0 && errno == EINTR)
                continue;
            break;
        }
        if (const auto frame = reader.take(byte, vortak::sim::Clock::now())) {
            printStray(frame->strayBefore);
            std::printf("%s\n", vortak::sim::describe(*frame).c_str());
            std::fflush(stdout);
        }
    }
    close(device);
    close(board);
    return 0;
}
