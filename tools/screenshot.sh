#!/bin/sh
# Starts the real program on a virtual X display, sets 15020 kHz as a user
# would, and saves a picture of its window. COM1 is the board simulator, or
# the board named in VORTAK_BOARD. When a box comes up first, what the
# window said on standard error (the board's own reason) is printed, then the
# box's text, its picture is saved, and the status is 3.
#   tools/screenshot.sh <build dir> <output.png>
# Needs xvfb-run, xdotool, ImageMagick's import, D-Bus and AT-SPI
# (tools/install-deps.sh).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build dir> <output.png>" >&2; exit 2; }
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/lib/simulator.sh"
# Without a session's runtime folder Qt would make one in /tmp and leave it.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR="$runtime"
fi
errors=$(mktemp)
ended=$(mktemp)
finish() {
    stop_simulator
    rm -rf "$errors" "$ended" $runtime
}
trap finish EXIT
if [ -n "${VORTAK_BOARD:-}" ]; then
    map_ports_away_from_the_machine "$VORTAK_BOARD"
else
    start_simulator "$1/tools/simulator/vortak-sim" /dev/null
    map_ports_away_from_the_machine
fi
# The buses' own chatter is left out of what is printed.
{
    status=0
    xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        dbus-run-session -- "$tools/in-display/screenshot.sh" "$1/app/vortak" "$2" 2>"$errors" ||
        status=$?
    echo $status >"$ended"
} | grep -v "^SpiRegistry daemon" || true
grep -v "^dbus-daemon" "$errors" >&2 || true
exit "$(cat "$ended")"
