#!/bin/sh
# The benchmark programs of the build: the plan's search (vortak_benchmarks),
# the window's frames on a pseudo-terminal (vortak_slider_benchmark: the
# pauses inside a frame, and the board's last word after a burst of 1000
# slider steps) and the window's longest event-loop hold (port_holds).
#   bench/benchmarks.sh [build dir, default build/default]
# With VORTAK_BENCH_CPUS (a taskset list, e.g. 2,3) they run on those
# processors only. With VORTAK_BENCH_QUICK set, each runs briefly: a check
# that it runs.
set -eu
build=${1:-build/default}
pinned() {
    if [ -n "${VORTAK_BENCH_CPUS:-}" ]; then
        taskset -c "$VORTAK_BENCH_CPUS" "$@"
    else
        "$@"
    fi
}
if [ -n "${VORTAK_BENCH_QUICK:-}" ]; then
    plan_time=--benchmark_min_time=0.01
    rounds=1
else
    plan_time=
    rounds=3
fi
echo "== the plan's search"
pinned "$build/bench/vortak_benchmarks" $plan_time
echo "== the window's frames"
pinned "$build/bench/vortak_slider_benchmark"
echo "== the window's longest hold"
pinned "$build/bench/port_holds" "$rounds"
