// Randomized episodes of frames on stalled, paused and signalled lines,
// against the board simulator in both its readings. Each episode asks for
// random words, through the command line's way of sending (in this process),
// through vortak-cli processes that are stopped and killed mid-frame, or
// through the window's outbox, while the line stalls at random moments. At
// its end the line moves again and the latest word goes out. Counts what the
// board did: an apply or store of a word nobody asked for is garbage.
//
//   stall_episodes VORTAK_SIM VORTAK_CLI [FRAMES per reading, default 5000]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "link/device_commands.h"
#include "link/native_port_unix.h"
#include "link/outbox.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"
#include "tests/forwarding_library.h"
#include "ui/port_problems.h"

namespace {

using namespace vortak;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* simulatorPath;
const char* cliPath;

std::string frameText(const char* command, const ProgrammingWord& w)
{
    return std::string(command) + " " + std::to_string(command[0] == 'a' ? 65 : 66) + " " +
           std::to_string(w.Byte1) + " " + std::to_string(w.Byte2) + " " + std::to_string(w.Byte3);
}

// The simulator, its output read through a pipe.
class Board {
public:
    explicit Board(bool strict)
    {
        int out[2];
        if (pipe(out) != 0)
            std::abort();
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            if (strict)
                execl(simulatorPath, "vortak-sim", "--strict", nullptr);
            else
                execl(simulatorPath, "vortak-sim", nullptr);
            _exit(127);
        }
        close(out[1]);
        output = out[0];
        while (device.empty()) {
            for (const std::string& line : lines(200ms)) {
                const auto at = line.find("board on ");
                if (at != std::string::npos)
                    device = line.substr(at + 9, line.find(' ', at + 9) - at - 9);
            }
        }
        line = open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    }
    ~Board()
    {
        tcflow(line, TCOON);
        close(line);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        close(output);
    }

    // Lines printed within the wait.
    std::vector<std::string> lines(std::chrono::milliseconds wait)
    {
        const auto deadline = Clock::now() + wait;
        std::vector<std::string> found;
        char chunk[65536];
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(output, &ready);
            timeval timeout{0, static_cast<long>(std::max<long long>(left.count(), 0) * 1000)};
            if (select(output + 1, &ready, nullptr, nullptr, &timeout) <= 0)
                break;
            const ssize_t got = read(output, chunk, sizeof chunk);
            if (got <= 0)
                break;
            pending.append(chunk, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                found.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        return found;
    }

    void stall(bool stalled) { tcflow(line, stalled ? TCOOFF : TCOON); }

    std::string device;

private:
    pid_t pid = 0;
    int output = -1;
    int line = -1;
    std::string pending;
};

// Stops and restarts the line's output at random moments while running.
class Staller {
public:
    Staller(Board& board, std::mt19937& random) : board(board), random(random)
    {
        worker = std::thread([this] { run(); });
    }
    ~Staller()
    {
        running = false;
        worker.join();
        board.stall(false);
    }
    bool stalled() const { return isStalled; }

private:
    void run()
    {
        std::uniform_int_distribution<int> free(5, 120);
        std::uniform_int_distribution<int> held(30, 1200);
        while (running) {
            sleepWhileRunning(std::chrono::milliseconds(free(random)));
            if (!running)
                break;
            board.stall(true);
            isStalled = true;
            sleepWhileRunning(std::chrono::milliseconds(held(random)));
            board.stall(false);
            isStalled = false;
        }
    }
    void sleepWhileRunning(std::chrono::milliseconds time)
    {
        const auto until = Clock::now() + time;
        while (running && Clock::now() < until)
            std::this_thread::sleep_for(2ms);
    }

    Board& board;
    std::mt19937 random; // a copy: the thread draws its own
    std::atomic<bool> running{true};
    std::atomic<bool> isStalled{false};
    std::thread worker;
};

// Sleeps longer than the board's time-out before one chosen byte.
class PausingLibrary final : public ForwardingLibrary {
public:
    PausingLibrary(SerialLibrary& inner, int pauseBeforeByte)
        : ForwardingLibrary(inner), pauseBeforeByte(pauseBeforeByte)
    {
    }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        if (++bytes == pauseBeforeByte)
            std::this_thread::sleep_for(700ms);
        return inner.SENDBYTE(byte);
    }

private:
    int pauseBeforeByte;
    int bytes = 0;
};

// A line at 9600 baud, as a real UART is: each byte takes 11 bits' time to
// leave it, which a pseudo-terminal, transmitting at once, does not show.
// While a worker's line is slow, the byte it chose is the one during whose
// transmission its sender is stopped, past the board's time-out.
thread_local bool slowLine = false;
thread_local long drains = 0;
thread_local long stopWhileDraining = 0;
thread_local std::chrono::milliseconds stoppedFor{0};

class SlowLine final : public native::LineCalls {
public:
    void drain(int fd) override
    {
        if (slowLine) {
            std::this_thread::sleep_for(1146us);
            if (++drains == stopWhileDraining)
                std::this_thread::sleep_for(stoppedFor);
        }
        LineCalls::drain(fd);
    }
};

struct Tally {
    long framesAsked = 0;
    long framesActed = 0;
    long garbageApplies = 0;
    long garbageStores = 0;
    long episodes = 0;
    long episodesOnLatest = 0;
    long cliSignalled = 0;
    long pauses = 0;
    long firstByteStops = 0;
    std::vector<double> stalledClickMs; // how long one click held the window on a stalled line

    void add(const Tally& other)
    {
        framesAsked += other.framesAsked;
        framesActed += other.framesActed;
        garbageApplies += other.garbageApplies;
        garbageStores += other.garbageStores;
        episodes += other.episodes;
        episodesOnLatest += other.episodesOnLatest;
        cliSignalled += other.cliSignalled;
        pauses += other.pauses;
        firstByteStops += other.firstByteStops;
        stalledClickMs.insert(stalledClickMs.end(), other.stalledClickMs.begin(),
                              other.stalledClickMs.end());
    }
};

class Episodes {
public:
    Episodes(bool strict, unsigned seed, long frames) : board(strict), random(seed), goal(frames) {}

    Tally run()
    {
        while (tally.framesAsked < goal)
            episode();
        return tally;
    }

private:
    // One word in three has a command byte for Byte2: a board that lost the
    // beginning of such a frame takes its rest for the start of a new one.
    ProgrammingWord randomWord(int& kHz)
    {
        static const std::vector<int> commandLike = [] {
            std::vector<int> found;
            for (int position = lowestPosition; position <= highestPosition; ++position) {
                const int f = frequencyAtPosition(position);
                const int byte2 = makeWord(*planFrequency(f)).Byte2;
                if (byte2 == 'A' || byte2 == 'B')
                    found.push_back(f);
            }
            return found;
        }();
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
            kHz = commandLike[std::uniform_int_distribution<std::size_t>(0, commandLike.size() -
                                                                                1)(random)];
        else
            kHz = frequencyAtPosition(std::uniform_int_distribution<int>(100, 6000)(random));
        return makeWord(*planFrequency(kHz));
    }

    // A child this process forks holds copies of every open descriptor until
    // it has started vortak-cli, so a port closed by another worker may look
    // held for a moment; and vortak-cli killed while Qt makes its lock file
    // leaves it empty, which Qt takes for stale only after 30 s. Tried again,
    // as a user would.
    bool open(QtSerialLibrary& port, std::ostringstream& said)
    {
        for (int attempt = 0; attempt < 4000; ++attempt) {
            if (openNamedPort(port, board.device))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        std::fprintf(stderr, "%s", said.str().c_str());
        return false;
    }

    void ask(const char* command, const ProgrammingWord& word)
    {
        asked.insert(frameText(command, word));
        ++tally.framesAsked;
        if (command[0] == 'a')
            latest = frameText(command, word);
    }

    void episode()
    {
        asked = std::move(askedBefore); // what the last episode owed may complete now
        askedBefore.clear();
        const int kind = std::uniform_int_distribution<int>(0, 3)(random);
        {
            Staller staller(board, random);
            if (kind == 0)
                sendInProcess(staller);
            else if (kind == 1)
                sendThroughTheCommandLine();
            else if (kind == 2)
                sendThroughTheWindow(staller);
            else
                stopInFirstBytesOnASlowLine(staller);
        }
        finishEpisode(kind);
        check(kind);
    }

    // As vortak-cli sends: each frame tried until its wait is over; now and
    // then the program stops mid-frame past the board's time-out.
    void sendInProcess(Staller&)
    {
        std::ostringstream said;
        QtSerialLibrary port(said, problemLine);
        if (!open(port, said))
            return;
        const int frames = std::uniform_int_distribution<int>(3, 10)(random);
        for (int i = 0; i < frames; ++i) {
            int kHz = 0;
            const ProgrammingWord word = randomWord(kHz);
            const bool pause = std::uniform_int_distribution<int>(0, 9)(random) == 0;
            PausingLibrary paused(port,
                                  pause ? std::uniform_int_distribution<int>(2, 4)(random) : 0);
            tally.pauses += pause;
            const bool store = std::uniform_int_distribution<int>(0, 3)(random) == 0;
            ask("apply", word);
            maybeStopInTheNextFirstByte();
            const auto deadline = Clock::now() + 1s;
            while (!sendApply(paused, word) && Clock::now() < deadline) {
            }
            if (store) {
                ask("store", word);
                while (!sendStore(port, word) && Clock::now() < deadline) {
                }
            }
        }
    }

    // vortak-cli set, now and then stopped for longer than the board's
    // time-out, or ended by SIGTERM or SIGKILL, at a random moment.
    void sendThroughTheCommandLine()
    {
        const int runs = std::uniform_int_distribution<int>(2, 6)(random);
        for (int i = 0; i < runs; ++i) {
            int kHz = 0;
            const ProgrammingWord word = randomWord(kHz);
            const bool store = std::uniform_int_distribution<int>(0, 3)(random) == 0;
            ask("apply", word);
            if (store)
                ask("store", word);
            const pid_t cli = fork();
            if (cli == 0) {
                const int quiet = ::open("/dev/null", O_WRONLY);
                dup2(quiet, 1);
                dup2(quiet, 2);
                const std::string frequency = std::to_string(kHz);
                if (store)
                    execl(cliPath, "vortak-cli", "set", frequency.c_str(), "--port",
                          board.device.c_str(), "--store", "--wait", "1", nullptr);
                else
                    execl(cliPath, "vortak-cli", "set", frequency.c_str(), "--port",
                          board.device.c_str(), "--wait", "1", nullptr);
                _exit(127);
            }
            const int fate = std::uniform_int_distribution<int>(0, 9)(random);
            const auto moment =
                std::chrono::microseconds(std::uniform_int_distribution<int>(5000, 40000)(random));
            if (fate < 4) {
                std::this_thread::sleep_for(moment);
                if (fate < 2) {
                    kill(cli, SIGSTOP);
                    std::this_thread::sleep_for(std::chrono::milliseconds(
                        std::uniform_int_distribution<int>(600, 900)(random)));
                    kill(cli, SIGCONT);
                    ++tally.pauses;
                } else {
                    kill(cli, fate == 2 ? SIGTERM : SIGKILL);
                    ++tally.cliSignalled;
                }
            }
            waitpid(cli, nullptr, 0);
        }
    }

    // Clicks at a user's pace; each click's hold of the window is timed
    // when it meets a stalled line.
    void sendThroughTheWindow(Staller& staller)
    {
        std::ostringstream said;
        QtSerialLibrary port(said, problemLine);
        if (!open(port, said))
            return;
        Outbox outbox(port);
        const int clicks = std::uniform_int_distribution<int>(4, 14)(random);
        for (int i = 0; i < clicks; ++i) {
            int kHz = 0;
            const ProgrammingWord word = randomWord(kHz);
            ask("apply", word);
            outbox.wantApply(word);
            if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
                ask("store", word);
                outbox.wantStore(word);
            }
            maybeStopInTheNextFirstByte();
            const bool stalled = staller.stalled();
            const auto start = Clock::now();
            auto next = outbox.proceed();
            if (stalled)
                tally.stalledClickMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            const auto nextClick =
                Clock::now() +
                std::chrono::milliseconds(std::uniform_int_distribution<int>(10, 150)(random));
            while (next && *next < nextClick) {
                std::this_thread::sleep_until(*next);
                next = outbox.proceed();
            }
            std::this_thread::sleep_until(nextClick);
        }
        // The user waits: the window goes on from its timer until done.
        for (auto next = outbox.proceed(); next; next = outbox.proceed())
            std::this_thread::sleep_until(*next);
    }

    // On a line as slow as a UART, the sender is stopped now and then while
    // the line transmits the first byte it hands over for a frame, by the
    // command line's way of sending or by the window's.
    void stopInFirstBytesOnASlowLine(Staller& staller)
    {
        slowLine = true;
        const bool window = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        if (window)
            sendThroughTheWindow(staller);
        else
            sendInProcess(staller);
        slowLine = false;
    }

    // The next frame's first byte handed over is stopped in, one frame in three.
    void maybeStopInTheNextFirstByte()
    {
        if (!slowLine || std::uniform_int_distribution<int>(0, 2)(random) != 0)
            return;
        stopWhileDraining = drains + 1;
        stoppedFor =
            std::chrono::milliseconds(std::uniform_int_distribution<int>(550, 900)(random));
        ++tally.firstByteStops;
    }

    // The line moves again; the latest word goes out by the episode's own way.
    void finishEpisode(int kind)
    {
        if (kind == 2)
            return; // the window has finished already, the line moving again
        const bool wasSlow = slowLine;
        slowLine = false;
        std::ostringstream said;
        QtSerialLibrary port(said, problemLine);
        if (!open(port, said))
            return;
        ProgrammingWord word{};
        std::sscanf(latest.c_str(), "apply 65 %hhu %hhu %hhu", &word.Byte1, &word.Byte2,
                    &word.Byte3);
        while (!sendApply(port, word)) {
        }
        slowLine = wasSlow;
    }

    // An episode that went wrong is told on standard error, with what the
    // board printed.
    void check(int kind)
    {
        ++tally.episodes;
        std::string lastApplied;
        bool wrong = false;
        const std::vector<std::string> lines = board.lines(150ms);
        for (const std::string& line : lines) {
            const bool apply = line.starts_with("apply ");
            if (!apply && !line.starts_with("store "))
                continue;
            ++tally.framesActed;
            const std::string head = line.substr(0, line.find(':'));
            if (!asked.contains(head)) {
                ++(apply ? tally.garbageApplies : tally.garbageStores);
                wrong = true;
            }
            if (apply)
                lastApplied = head;
        }
        tally.episodesOnLatest += lastApplied == latest;
        if (wrong || lastApplied != latest) {
            std::fprintf(stderr, "episode %ld (%s) on %s: latest %s\n", tally.episodes,
                         kind == 0   ? "in process"
                         : kind == 1 ? "vortak-cli"
                         : kind == 2 ? "window"
                                     : "first-byte stop on a slow line",
                         board.device.c_str(), latest.c_str());
            for (const std::string& line : lines)
                std::fprintf(stderr, "  %s\n", line.substr(0, 120).c_str());
        }
        askedBefore = asked;
    }

    Board board;
    std::mt19937 random;
    long goal;
    Tally tally;
    std::set<std::string> asked;
    std::set<std::string> askedBefore;
    std::string latest;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: stall_episodes VORTAK_SIM VORTAK_CLI [FRAMES]\n");
        return 2;
    }
    simulatorPath = argv[1];
    cliPath = argv[2];
    const long frames = argc > 3 ? std::atol(argv[3]) : 5000;
    SlowLine slowLines;
    native::replaceLineCalls(&slowLines);
    constexpr int workersPerReading = 10;
    std::vector<std::thread> workers;
    std::vector<Tally> tallies(2 * workersPerReading);
    for (int w = 0; w < 2 * workersPerReading; ++w)
        workers.emplace_back([&, w] {
            Episodes episodes(w % 2 == 1, 1000u + static_cast<unsigned>(w),
                              frames / workersPerReading + 1);
            tallies[static_cast<std::size_t>(w)] = episodes.run();
        });
    for (auto& worker : workers)
        worker.join();
    std::printf(
        "reading    frames asked  acted  garbage applies  garbage stores  episodes  "
        "on latest  signals  pauses  first-byte stops  stalled click ms (median, 99%%, max)\n");
    for (const bool strict : {false, true}) {
        Tally all;
        for (int w = strict ? 1 : 0; w < 2 * workersPerReading; w += 2)
            all.add(tallies[static_cast<std::size_t>(w)]);
        std::printf(
            "%-9s  %12ld  %5ld  %15ld  %14ld  %8ld  %9ld  %7ld  %6ld  %16ld  %.2f, %.2f, %.2f\n",
            strict ? "strict" : "time-out", all.framesAsked, all.framesActed, all.garbageApplies,
            all.garbageStores, all.episodes, all.episodesOnLatest, all.cliSignalled, all.pauses,
            all.firstByteStops, percentile(all.stalledClickMs, 0.5),
            percentile(all.stalledClickMs, 0.99), percentile(all.stalledClickMs, 1.0));
    }
    return 0;
}
