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
# processors only. With VORTAK_BENCH_ACCESSIBILITY set, both run with the
# accessibility bus up and Qt talking to it, as when a screen reader runs.
# With VORTAK_BENCH_QUICK set, 2 pairs by default: a check that it runs.
# Each figure is given as min, median and max; the ratios pair by pair.
set -eu
build=$(cd "${1:-build/default}" && pwd)
pairs=${2:-$([ -n "${VORTAK_BENCH_QUICK:-}" ] && echo 2 || echo 15)}
if [ -n "${VORTAK_BENCH_ACCESSIBILITY:-}" ] && [ -z "${VORTAK_IN_SESSION:-}" ]; then
    VORTAK_IN_SESSION=1 exec dbus-run-session -- "$0" "$build" "$pairs"
fi
# A display number taken by another program's X server at the same moment
# leaves no display (status 75): a new one is tried, three times at most.
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    for attempt in 1 2 3; do
        status=0
        VORTAK_IN_DISPLAY=1 xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
            "$0" "$build" "$pairs" || status=$?
        [ "$status" -eq 75 ] || exit "$status"
    done
    exit 1
fi
tools=$(cd "$(dirname "$0")/../tools" && pwd)
runtime=$(mktemp -d) # Qt wants a runtime folder; without one it warns on every start
export XDG_RUNTIME_DIR="$runtime"
. "$tools/lib/simulator.sh"
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
trap stop_simulator EXIT
map_ports_away_from_the_machine
if [ -n "${VORTAK_BENCH_ACCESSIBILITY:-}" ]; then
    . "$tools/lib/accessibility_bus.sh"
    start_accessibility_bus
fi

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
measure "$build/bench/vortak_floor_window" >/dev/null || exit 75 # warm the caches for both
measure "$build/app/vortak" >/dev/null
i=0
while [ $i -lt "$pairs" ]; do
    measure "$build/bench/vortak_floor_window" >>"$floor"
    measure "$build/app/vortak" >>"$window"
    i=$((i + 1))
done

# min, median and max of column $1 of file $2
spread() { cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s / %s / %s", v[1], m, v[NR] }'; }
# min, median and max of the window's ratio to the floor, pair by pair, in column $1
ratios() { paste -d' ' "$window" "$floor" | awk -v c="$1" -v n="$(head -1 "$floor" | wc -w)" \
    '{ print $c / $(c + n) }' | sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f / %.3f / %.3f", v[1], m, v[NR] }'; }
echo "pairs: $pairs${VORTAK_BENCH_CPUS:+ on processors $VORTAK_BENCH_CPUS}${VORTAK_BENCH_ACCESSIBILITY:+, accessibility bus up}; load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(min / median / max)"
echo "mapped after (ms)   floor $(spread 1 "$floor")   window $(spread 1 "$window")   ratio $(ratios 1)"
echo "processor to (ms)   floor $(spread 3 "$floor")   window $(spread 3 "$window")   ratio $(ratios 3)"
echo "RSS 0.5 s on (kB)   floor $(spread 2 "$floor")   window $(spread 2 "$window")   ratio $(ratios 2)"
