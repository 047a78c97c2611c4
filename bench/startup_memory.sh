#!/bin/sh
# Where the window's resident memory goes beyond the floor's
# (vortak_floor_window, the same controls with nothing behind them): both
# start on one virtual X display, COM1 the board simulator, and once each
# has mapped its window and half a second more has passed, the resident
# kB of each file it maps (the program, each library) and of its heap and
# other anonymous memory are read from /proc/PID/smaps. Prints, for every
# entry the two differ in by 8 kB or more, the window's kB, the floor's and
# the difference, each the median of the runs, then the totals.
#   bench/startup_memory.sh [build dir] [runs]     (defaults: build/default 5)
# With VORTAK_BENCH_ACCESSIBILITY set, both run with the accessibility bus
# up, as when a screen reader runs. With VORTAK_BENCH_QUICK set, 1 run.
set -eu
build=$(cd "${1:-build/default}" && pwd)
runs=${2:-$([ -n "${VORTAK_BENCH_QUICK:-}" ] && echo 1 || echo 5)}
if [ -n "${VORTAK_BENCH_ACCESSIBILITY:-}" ] && [ -z "${VORTAK_IN_SESSION:-}" ]; then
    VORTAK_IN_SESSION=1 exec dbus-run-session -- "$0" "$build" "$runs"
fi
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        "$0" "$build" "$runs"
fi
tools=$(cd "$(dirname "$0")/../tools" && pwd)
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work" # Qt wants a runtime folder; without one it warns on every start
. "$tools/lib/simulator.sh"
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
trap 'stop_simulator; rm -rf "$work"' EXIT
map_ports_away_from_the_machine
if [ -n "${VORTAK_BENCH_ACCESSIBILITY:-}" ]; then
    . "$tools/lib/accessibility_bus.sh"
    start_accessibility_bus
fi

# The resident kB of each mapping's name ("[anon]" for unnamed ones) of a
# program whose window has mapped, half a second after its map, as "kB name" lines.
resident() {
    "$1" >/dev/null 2>&1 &
    pid=$!
    timeout 60 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || {
        echo "bench/startup_memory.sh: $1 showed no window" >&2
        kill "$pid" 2>/dev/null
        exit 1
    }
    sleep 0.5
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "") ? "[anon]" : $6 }
         /^Rss:/ { kB[name] += $2 }
         END { for (n in kB) print kB[n], n }' "/proc/$pid/smaps"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

i=0
while [ $i -lt "$runs" ]; do
    resident "$build/app/vortak" | sed "s|$build/app/vortak|[program]|" >>"$work/window"
    resident "$build/bench/vortak_floor_window" |
        sed "s|$build/bench/vortak_floor_window|[program]|" >>"$work/floor"
    i=$((i + 1))
done

# The median kB of each name over the runs, as "name kB" lines, sorted by name.
medians() { sort -k2 -k1n "$1" | awk '
    function flush() { if (n) print name, (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2) }
    $2 != name { flush(); name = $2; n = 0 }
    { v[++n] = $1 }
    END { flush() }' | sort; }
medians "$work/window" >"$work/window.medians"
medians "$work/floor" >"$work/floor.medians"
echo "runs: $runs${VORTAK_BENCH_ACCESSIBILITY:+, accessibility bus up}; resident kB, medians of the runs"
echo "  window    floor   window-floor  mapping"
join -a1 -a2 -e0 -o 0,1.2,2.2 "$work/window.medians" "$work/floor.medians" >"$work/both"
awk '{ d = $2 - $3 } d >= 8 || d <= -8 { print d, $2, $3, $1 }' "$work/both" | sort -k1,1nr |
    awk '{ printf "%8d %8d %+10d     %s\n", $2, $3, $1, $4 }'
awk '{ w += $2; f += $3 } END { printf "%8d %8d %+10d     all, ratio %.3f\n", w, f, w - f, w / f }' \
    "$work/both"
