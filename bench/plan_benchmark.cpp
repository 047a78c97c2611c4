#include <benchmark/benchmark.h>

#include "plan/frequency_plan.h"
#include "plan/programming_word.h"

namespace {

void onePlan(benchmark::State& state)
{
    const auto frequency = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vortak::planFrequency(frequency));
}
BENCHMARK(onePlan)->Arg(2000)->Arg(15020)->Arg(86420)->Arg(120000)->Unit(benchmark::kMicrosecond);

void everySliderPosition(benchmark::State& state)
{
    for (auto _ : state) {
        for (int frequency = 2000; frequency <= 120000; frequency += 20)
            benchmark::DoNotOptimize(vortak::makeWord(*vortak::planFrequency(frequency)));
    }
}
BENCHMARK(everySliderPosition)->Unit(benchmark::kMillisecond);

} // namespace
