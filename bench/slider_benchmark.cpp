// One slider change handling of the real window, with the apply frame going
// out on a pseudo-terminal, and the gaps between the frame's bytes: as they
// leave the program (each byte written and drained) and as they reach the
// board end of the pseudo-terminal, which adds the kernel's delivery jitter.
// And a burst of 1000 quick slider steps: how long after the last step the
// last byte of the last position's frame reaches the board, and how many
// frames the burst cost.
// With VORTAK_BENCH_QUICK set, each runs briefly (CI's check that it runs).
#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "link/qt_serial_library.h"
#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"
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
    ~ArrivalRecorder()
    {
        if (thread.joinable())
            finish();
    }

    // Stops recording; returns the arrival times of the frames' bytes.
    std::vector<Clock::time_point> finish()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last bytes
        stop = true;
        thread.join();
        return arrivals;
    }

    // The bytes and arrival times so far.
    std::pair<std::vector<std::uint8_t>, std::vector<Clock::time_point>> sofar()
    {
        const std::lock_guard lock(mutex);
        return {bytes, arrivals};
    }

private:
    void record(int board)
    {
        while (!stop) {
            pollfd watch{board, POLLIN, 0};
            std::uint8_t byte;
            if (poll(&watch, 1, 50) > 0 && read(board, &byte, 1) == 1) {
                const auto now = Clock::now();
                const std::lock_guard lock(mutex);
                arrivals.push_back(now);
                bytes.push_back(byte);
            }
        }
    }
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    std::vector<std::uint8_t> bytes;
    std::atomic<bool> stop{false};
    std::thread thread;
};

bool quick() { return std::getenv("VORTAK_BENCH_QUICK") != nullptr; }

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

// The apply frame of a slider position.
std::vector<std::uint8_t> applyFrameAt(int position)
{
    const vortak::ProgrammingWord word =
        vortak::makeWord(*vortak::planFrequency(vortak::frequencyAtPosition(position)));
    return {65, word.Byte1, word.Byte2, word.Byte3};
}

// Waits until the board end has the last frame asked for; returns when its
// last byte came, and how many bytes reached the board in all.
std::pair<Clock::time_point, std::size_t> lastFrameArrival(ArrivalRecorder& recorder,
                                                           const std::vector<std::uint8_t>& frame,
                                                           std::size_t before)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        const auto [bytes, times] = recorder.sofar();
        if (bytes.size() >= before + frame.size() &&
            std::equal(frame.begin(), frame.end(), bytes.end() - 4))
            return {times.back(), bytes.size()};
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    throw std::runtime_error("the board never got the last position's word");
}

// 1000 slider steps, each handled as the window handles an arrow key, one
// after the other or (state.range(0) > 0) one every so many microseconds,
// so that the last step falls anywhere in a frame; then from the last step
// until the board has the last position's word.
void burstOfSliderSteps(benchmark::State& state)
{
    constexpr int steps = 1000;
    vortak::PseudoTerminal terminal;
    vortak::QtSerialLibrary port(std::cerr, vortak::problemLine);
    port.OPENCOM(terminal.description());
    port.TIMEINIT();
    port.TIMEOUTS(300);
    NoMessages messages;
    vortak::Form1 window(port, messages);
    ArrivalRecorder recorder(terminal.boardEnd());
    window.HScroll1->setValue(1000);
    std::vector<double> latencies;
    std::vector<double> frames;
    std::vector<double> burstMs;
    int direction = 1;
    for (auto _ : state) {
        while (window.portBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const std::size_t before = recorder.sofar().first.size();
        const auto started = Clock::now();
        const std::chrono::microseconds spacing(state.range(0));
        for (int step = 0; step < steps; ++step) {
            while (Clock::now() < started + step * spacing)
                QCoreApplication::processEvents();
            window.HScroll1->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                         : QAbstractSlider::SliderSingleStepSub);
            QCoreApplication::processEvents();
        }
        const auto lastStep = Clock::now();
        const auto [arrived, bytes] =
            lastFrameArrival(recorder, applyFrameAt(window.HScroll1->value()), before);
        const double ms = std::chrono::duration<double, std::milli>(arrived - lastStep).count();
        state.SetIterationTime(ms / 1000);
        latencies.push_back(ms);
        frames.push_back(static_cast<double>(bytes - before) / 4);
        burstMs.push_back(std::chrono::duration<double, std::milli>(lastStep - started).count());
        direction = -direction;
    }
    state.counters["last_word_min_ms"] = percentile(latencies, 0);
    state.counters["last_word_median_ms"] = percentile(latencies, 0.5);
    state.counters["last_word_max_ms"] = percentile(latencies, 1);
    state.counters["frames_median"] = percentile(frames, 0.5);
    state.counters["burst_median_ms"] = percentile(burstMs, 0.5);
}

// How long DELAY(2) really takes.
void delayOfTwoMilliseconds(benchmark::State& state)
{
    vortak::QtSerialLibrary library(std::cerr, vortak::problemLine);
    library.TIMEINIT();
    for (auto _ : state)
        library.DELAY(2);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = quick() ? 0.1 : 1;
    benchmark::RegisterBenchmark("sliderChangeWithApplyFrame", sliderChangeWithApplyFrame)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3 * seconds);
    benchmark::RegisterBenchmark("burstOfSliderSteps", burstOfSliderSteps)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Arg(0)
        ->Arg(50)
        ->Iterations(quick() ? 2 : 30);
    benchmark::RegisterBenchmark("delayOfTwoMilliseconds", delayOfTwoMilliseconds)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(seconds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
