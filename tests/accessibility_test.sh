#!/bin/sh
# The real program on a virtual display and an accessibility bus, with COM1
# on the board simulator: what a screen reader meets and hears when a user
# sets 15020 kHz, steps the slider and the board is unplugged
# (tests/accessibility_events.py).
#   tests/accessibility_test.sh <build dir>
set -eu
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        dbus-run-session -- "$0" "$@"
fi
build=$1
tests=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$tests/../tools" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/sanitizer_report.sh"
. "$tools/lib/accessibility_bus.sh"
program_log=$(mktemp)
program_pid=""
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid"
    stop_simulator
    rm -f "$program_log"
}
trap finish EXIT

start_accessibility_bus
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
map_ports_away_from_the_machine
"$build/app/vortak" 2>"$program_log" &
program_pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' >/dev/null
"$tests/accessibility_events.py" "$SIMULATOR_PID" "$SIMULATOR_DEVICE"
SIMULATOR_PID="" # ended by the script: the board unplugged
kill "$program_pid" && wait "$program_pid" || true
program_pid=""
fail_on_sanitizer_report "$program_log"
