#!/bin/sh
# Runs inside a display: the installed window comes up on the installed board
# simulator, titled "ICS307-2", with its icon, and ends on SIGTERM.
set -eu
tools=$(cd "$(dirname "$0")/.." && pwd)
. "$tools/lib/simulator.sh"
start_simulator /usr/bin/vortak-sim /dev/null
/usr/bin/vortak --port "$SIMULATOR_DEVICE" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true; stop_simulator' EXIT
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)
sleep 0.5
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (128 x 128)" || {
    echo "the installed window has no icon" >&2
    exit 1
}
echo "the installed window is up with its icon"
