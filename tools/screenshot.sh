#!/bin/sh
# Starts the real program on a virtual X display, sets 15020 kHz as a user
# would, and saves a picture of its window. COM1 is the board simulator, or
# the board named in VORTAK_BOARD. When a box comes up first, its picture is
# saved, its text printed, and the status is 3.
#   tools/screenshot.sh <build dir> <output.png>
# Needs xvfb-run, xdotool, ImageMagick's import, D-Bus and AT-SPI
# (tools/install-deps.sh).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build dir> <output.png>" >&2; exit 2; }
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/lib/simulator.sh"
if [ -n "${VORTAK_BOARD:-}" ]; then
    SIMULATOR_DEVICE=$VORTAK_BOARD
else
    start_simulator "$1/tools/simulator/vortak-sim" /dev/null
    trap stop_simulator EXIT
fi
map_ports_away_from_the_machine
# The buses' own chatter is left out of what is printed.
errors=$(mktemp)
ended=$(mktemp)
{
    status=0
    xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        dbus-run-session -- "$tools/in-display/screenshot.sh" "$1/app/vortak" "$2" 2>"$errors" ||
        status=$?
    echo $status >"$ended"
} | grep -v "^SpiRegistry daemon" || true
grep -v "^dbus-daemon" "$errors" >&2 || true
status=$(cat "$ended")
rm -f "$errors" "$ended"
exit "$status"
