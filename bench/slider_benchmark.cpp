// One slider change handling of the real window, with the apply frame going
// out on a pseudo-terminal, and the gaps between the frame's bytes: as they
// leave the program (each byte written and drained) and as they reach the
// board end of the pseudo-terminal, which adds the kernel's delivery jitter.
#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <iostream>
#include <thread>

#include "link/qt_serial_library.h"
#include "tests/pseudo_terminal.h"
#include "tests/timed_library.h"
#include "ui/form1.h"
#include "ui/port_problems.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoMessages final : public vortak::UserMessages {
public:
    void show(std::optional<vortak::PortOption>, const std::vector<vortak::PortStatus>&) override {}
};

// Notes the arrival of every byte at the board end.
class ArrivalRecorder {
public:
    explicit ArrivalRecorder(int board) : thread([this, board] { record(board); }) {}

    // Stops recording; returns the arrival times of the frames' bytes.
    std::vector<Clock::time_point> finish()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last bytes
        stop = true;
        thread.join();
        return arrivals;
    }

private:
    void record(int board)
    {
        while (!stop) {
            pollfd watch{board, POLLIN, 0};
            std::uint8_t byte;
            if (poll(&watch, 1, 50) > 0 && read(board, &byte, 1) == 1)
                arrivals.push_back(Clock::now());
        }
    }
    std::vector<Clock::time_point> arrivals;
    std::atomic<bool> stop{false};
    std::thread thread;
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * (values.size() - 1))];
}

// The gaps inside each frame of four bytes, in ms.
std::vector<double> gapsWithinFrames(const std::vector<Clock::time_point>& times)
{
    std::vector<double> gaps;
    for (std::size_t frame = 0; frame + 3 < times.size(); frame += 4)
        for (std::size_t i = frame + 1; i < frame + 4; ++i)
            gaps.push_back(
                std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    return gaps;
}

void report(benchmark::State& state, const std::string& where, const std::vector<double>& gaps)
{
    if (gaps.empty())
        return;
    const auto below =
        std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap < 2.0; });
    state.counters[where + "_min_ms"] = percentile(gaps, 0);
    state.counters[where + "_median_ms"] = percentile(gaps, 0.5);
    state.counters[where + "_p99_ms"] = percentile(gaps, 0.99);
    state.counters[where + "_max_ms"] = percentile(gaps, 1);
    state.counters[where + "_below_2ms"] = static_cast<double>(below);
}

void sliderChangeWithApplyFrame(benchmark::State& state)
{
    vortak::PseudoTerminal terminal;
    vortak::QtSerialLibrary library(std::cerr, vortak::problemLine);
    vortak::TimedLibrary port(library);
    port.OPENCOM(terminal.description());
    port.TIMEINIT();
    port.TIMEOUTS(300);
    NoMessages messages;
    vortak::Form1 window(port, messages);
    ArrivalRecorder recorder(terminal.boardEnd());
    int position = 400;
    for (auto _ : state) {
        position = position == 400 ? 401 : 400;
        window.HScroll1->setValue(position);
        while (window.portBusy()) { // the frame goes out on the port's thread
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    state.counters["gaps"] = static_cast<double>(3 * state.iterations());
    report(state, "sent", gapsWithinFrames(port.sentAt));
    report(state, "arrived", gapsWithinFrames(recorder.finish()));
}
BENCHMARK(sliderChangeWithApplyFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

// How long DELAY(2) really takes.
void delayOfTwoMilliseconds(benchmark::State& state)
{
    vortak::QtSerialLibrary library(std::cerr, vortak::problemLine);
    library.TIMEINIT();
    for (auto _ : state)
        library.DELAY(2);
}
BENCHMARK(delayOfTwoMilliseconds)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
