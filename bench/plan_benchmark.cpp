/*
 * Times the frequency planners alone, with no window or port. The slider's search and the full
 * search share their frequencies, so that their times can be set side by side; the precise search
 * takes requests in Hz, each with a reference frequency. Every result goes through DoNotOptimize,
 * since the compiler could otherwise drop a call whose result nobody uses.
 */
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "plan/frequency_plan.h"
#include "plan/precise_plan.h"
#include "plan/programming_word.h"

namespace {

void onePlan(benchmark::State& state)
{
    const auto frequency = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vortak::planFrequency(frequency));
}
BENCHMARK(onePlan)->Arg(2000)->Arg(15020)->Arg(86420)->Arg(120000)->Unit(benchmark::kMicrosecond);

// The definition the slider's search keeps to: all 49 x 502 pairs.
void onePlanByFullSearch(benchmark::State& state)
{
    const auto frequency = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vortak::planFrequencyByFullSearch(frequency));
}
BENCHMARK(onePlanByFullSearch)->Arg(2000)->Arg(86420)->Unit(benchmark::kMicrosecond);

void everySliderPosition(benchmark::State& state)
{
    for (auto _ : state) {
        // One iteration covers (120000 - 2000) / 20 + 1 = 5901 frequencies, so the reported time
        // is for all of them together.
        for (int frequency = 2000; frequency <= 120000; frequency += 20)
            benchmark::DoNotOptimize(vortak::makeWord(*vortak::planFrequency(frequency)));
    }
}
BENCHMARK(everySliderPosition)->Unit(benchmark::kMillisecond);

// Makes no programming words, unlike everySliderPosition, so the two times differ by that work
// too.
void everySliderPositionByFullSearch(benchmark::State& state)
{
    for (auto _ : state) {
        for (int frequency = 2000; frequency <= 120000; frequency += 20)
            benchmark::DoNotOptimize(vortak::planFrequencyByFullSearch(frequency));
    }
}
BENCHMARK(everySliderPositionByFullSearch)->Unit(benchmark::kMillisecond);

// One precise request: 14318.18 kHz, 24576 kHz, the top edge, 22579.2 kHz
// from a 14.31818 MHz crystal.
void onePrecisePlan(benchmark::State& state)
{
    const long long requestHz = state.range(0);
    const long long referenceHz = state.range(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(vortak::planPrecisely(requestHz, referenceHz));
}
// Each pair is the request, then the reference, both in Hz, as range(0) and range(1) read them.
BENCHMARK(onePrecisePlan)
    ->Args({14'318'180, 20'000'000})
    ->Args({24'576'000, 20'000'000})
    ->Args({100'000'000, 20'000'000})
    ->Args({22'579'200, 14'318'180})
    ->Unit(benchmark::kMicrosecond);

// Every grid frequency the precise search reaches, and 1000 random ones.
void preciseGridAndRandom(benchmark::State& state)
{
    std::vector<long long> requests;
    for (long long kHz = 2760; kHz <= 100000; kHz += 20)
        requests.push_back(kHz * 1000);
    // The fixed seed gives the same requests on each run with the same standard library, so that
    // runs compare.
    std::mt19937_64 random(1);
    std::uniform_int_distribution<long long> anywhere(2'750'000, 100'000'000);
    for (int i = 0; i < 1000; ++i)
        requests.push_back(anywhere(random));
    // The requests are built before this loop, so making them is not timed.
    for (auto _ : state)
        for (const long long requestHz : requests)
            benchmark::DoNotOptimize(vortak::planPrecisely(requestHz, vortak::defaultReferenceHz));
    // 4863 grid values and 1000 random ones make 5863; divide the time by it for one request.
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(preciseGridAndRandom)->Unit(benchmark::kMillisecond);

} // namespace
