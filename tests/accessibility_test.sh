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
finish() {
    stop_simulator
    rm -f "$program_log"
}
trap finish EXIT

start_accessibility_bus
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
map_ports_away_from_the_machine
status=0
"$tests/accessibility_events.py" "$build/app/vortak" "$program_log" "$SIMULATOR_PID" \
    "$SIMULATOR_DEVICE" || status=$?
SIMULATOR_PID="" # ended by the script: the board unplugged
[ "$status" -eq 0 ] || exit "$status"
fail_on_sanitizer_report "$program_log"
