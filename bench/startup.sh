#!/bin/sh
# The window's start-up against the floor: the same 20 Qt controls with
# nothing behind them (vortak_floor_window). Runs both in pairs, floor then
# window, on one virtual X display, and prints the medians of the time from
# exec until the window is mapped, of the processor time the program's
# threads used until then (steadier than the time on a busy machine), and of
# the resident memory 0.5 s later, and the window's ratios to the floor, with
# the machine's load. COM1 is the board simulator.
#   bench/startup.sh [build dir] [pairs]     (defaults: build/default 15)
# With VORTAK_BENCH_CPUS (a taskset list, e.g. 2,3) both programs run on those
# processors only. With VORTAK_BENCH_QUICK set, 2 pairs by default: a check
# that it runs.
set -eu
build=$(cd "${1:-build/default}" && pwd)
pairs=${2:-$([ -n "${VORTAK_BENCH_QUICK:-}" ] && echo 2 || echo 15)}
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        "$0" "$build" "$pairs"
fi
tools=$(cd "$(dirname "$0")/../tools" && pwd)
runtime=$(mktemp -d) # Qt wants a runtime folder; without one it warns on every start
export XDG_RUNTIME_DIR="$runtime"
. "$tools/lib/simulator.sh"
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
trap stop_simulator EXIT
map_ports_away_from_the_machine

measure() {
    if [ -n "${VORTAK_BENCH_CPUS:-}" ]; then
        taskset -c "$VORTAK_BENCH_CPUS" "$build/bench/vortak_map_time" "$@"
    else
        "$build/bench/vortak_map_time" "$@"
    fi
}
floor=$(mktemp)
window=$(mktemp)
trap 'stop_simulator; rm -rf "$floor" "$window" "$runtime"' EXIT
measure "$build/bench/vortak_floor_window" >/dev/null # warm the caches for both
measure "$build/app/vortak" >/dev/null
i=0
while [ $i -lt "$pairs" ]; do
    measure "$build/bench/vortak_floor_window" >>"$floor"
    measure "$build/app/vortak" >>"$window"
    i=$((i + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
floor_ms=$(cut -d' ' -f1 "$floor" | median)
window_ms=$(cut -d' ' -f1 "$window" | median)
floor_kb=$(cut -d' ' -f2 "$floor" | median)
window_kb=$(cut -d' ' -f2 "$window" | median)
floor_cpu=$(cut -d' ' -f3 "$floor" | median)
window_cpu=$(cut -d' ' -f3 "$window" | median)
ratio() { echo "$1 $2" | awk '{ printf "%.3f", $1 / $2 }'; }
echo "pairs: $pairs${VORTAK_BENCH_CPUS:+ on processors $VORTAK_BENCH_CPUS}; load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "mapped after   floor $floor_ms ms   window $window_ms ms   ratio $(ratio "$window_ms" "$floor_ms")"
echo "processor to   floor $floor_cpu ms   window $window_cpu ms   ratio $(ratio "$window_cpu" "$floor_cpu")"
echo "RSS 0.5 s on   floor $floor_kb kB   window $window_kb kB   ratio $(ratio "$window_kb" "$floor_kb")"
