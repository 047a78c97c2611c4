// vortak-sim: a stand-in for the board. Opens a pseudo-terminal, tells which
// device to give Vortak, and prints every frame that arrives, decoded.
//
//   vortak-sim [--strict] [--path-file FILE] | --help
//
// With --path-file the device path is also written to FILE once the device
// is ready, for scripts. --strict reads as a plain firmware does: after a
// command byte the next three bytes, without a time-out. Stops on SIGINT or
// SIGTERM, with a summary line of what it did.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "tools/simulator/ended_hold.h"
#include "tools/simulator/frame_decoder.h"

namespace {

using vortak::sim::Reading;

constexpr const char* usage = "usage: vortak-sim [--strict] [--path-file FILE]\n"
                              "       vortak-sim --help\n";

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop; // no SA_RESTART: a blocked read returns
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

struct Options {
    Reading reading = Reading::TimeOut;
    std::string pathFile;
};

// Empty, with the reason said, when the arguments are not understood.
std::optional<Options> readOptions(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--strict") {
            options.reading = Reading::Strict;
        } else if (argument == "--path-file") {
            if (++i == argc) {
                std::fprintf(stderr, "vortak-sim: --path-file needs a file name\n%s", usage);
                return std::nullopt;
            }
            options.pathFile = argv[i];
        } else {
            std::fprintf(stderr, "vortak-sim: unknown option \"%s\"\n%s", argument.c_str(), usage);
            return std::nullopt;
        }
    }
    return options;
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

struct Tally {
    int applied = 0;
    int stored = 0;
};

void take(std::uint8_t byte, vortak::sim::FrameReader& reader, Tally& tally)
{
    if (const auto frame = reader.take(byte, vortak::sim::Clock::now())) {
        printStray(frame->strayBefore);
        std::printf("%s\n", vortak::sim::describe(*frame).c_str());
        std::fflush(stdout);
        ++(frame->bytes[0] == 'A' ? tally.applied : tally.stored);
    }
}

// Takes the bytes that have arrived and not yet been read. The line hands on
// a byte written just before the stop a moment later, so it ends only once
// the line has been quiet for a while.
void readWhatHasArrived(int board, vortak::sim::FrameReader& reader, Tally& tally)
{
    constexpr int quietMs = 50;
    pollfd watch{board, POLLIN, 0};
    std::uint8_t byte = 0;
    while (poll(&watch, 1, quietMs) == 1 && (watch.revents & POLLIN) != 0 &&
           read(board, &byte, 1) == 1)
        take(byte, reader, tally);
}

// Reads frames until asked to stop or the line is gone. Asked to stop, it
// first reads what has arrived, so that a stop just after the last byte of a
// frame loses none of it. While the line is quiet it clears an exclusive
// mode that an ended program left on the port.
void readFrames(int board, int device, vortak::sim::FrameReader& reader, Tally& tally)
{
    constexpr int lookForEndedHoldMs = 100;
    // What has arrived is read at once, each byte timed as it is taken: a
    // board catching up after a stall (a line full of filling) is back to
    // reading bytes as they come within a millisecond or so, where a poll
    // and a read for each byte took a tenth of a second.
    std::uint8_t bytes[4096];
    while (!stopRequested) {
        pollfd watch{board, POLLIN, 0};
        const int ready = poll(&watch, 1, lookForEndedHoldMs);
        if (ready == 0) {
            vortak::sim::clearEndedHold(device);
            continue;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        const ssize_t got = read(board, bytes, sizeof bytes);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return;
        }
        for (ssize_t i = 0; i < got; ++i)
            take(bytes[i], reader, tally);
    }
    readWhatHasArrived(board, reader, tally);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s"
                    "A stand-in for the ICS307-2 board: opens a pseudo-terminal, prints its\n"
                    "device, and prints every frame that arrives as the chip reads it.\n"
                    "  --strict          read as a plain firmware: after a command byte the\n"
                    "                    next three bytes, however late (else a frame left\n"
                    "                    unfinished for 500 ms is dropped)\n"
                    "  --path-file FILE  also write the device's path to FILE\n",
                    usage);
        return 0;
    }
    const auto options = readOptions(argc, argv);
    if (!options)
        return 2;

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
    std::printf("vortak-sim: board on %s (VORTAK_COM1=%s)%s\n", deviceName, deviceName,
                options->reading == Reading::Strict ? ", strict reading" : "");
    std::fflush(stdout);
    if (!options->pathFile.empty() && !writePathFile(options->pathFile, deviceName)) {
        std::fprintf(stderr, "vortak-sim: cannot write %s\n", options->pathFile.c_str());
        return 1;
    }

    vortak::sim::FrameReader reader(options->reading, vortak::sim::Clock::now());
    Tally tally;
    readFrames(board, device, reader, tally);
    const bool unfinished = reader.pendingFrame();
    std::printf("vortak-sim: %d applied, %d stored, %d ignored\n", tally.applied, tally.stored,
                reader.dropped() + (unfinished ? 1 : 0));
    std::fflush(stdout);
    close(device);
    close(board);
    return 0;
}
