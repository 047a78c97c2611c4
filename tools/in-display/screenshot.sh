#!/bin/sh
# Runs inside a display: starts the program, waits for its window, sets a
# frequency as a user would, and saves a picture of the window.
# The program's standard error is kept and fails the run on a sanitizer report.
set -eu
program=$1
output=$2
tools=$(cd "$(dirname "$0")/.." && pwd)
. "$tools/lib/sanitizer_report.sh"
log=$(mktemp)
"$program" 2>"$log" &
pid=$!
trap 'kill $pid 2>/dev/null && wait $pid; rm -f "$log"' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)
# A computed state: 15020 kHz typed into the frequency box, then Enter. The
# box stands at (180, 17) of the 475 pixels wide window; with QT_FONT_DPI or
# QT_SCALE_FACTOR the window is larger, and so is the point to click.
width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
xdotool mousemove --window "$window" $((180 * width / 475)) $((17 * width / 475)) click 1
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" "${VORTAK_SCREENSHOT_KHZ:-15020}"
xdotool key --window "$window" Return
sleep 0.5 # let the paint finish
import -window "$window" "$output"
kill -0 $pid # the program must still be running
kill $pid && wait $pid || true
pid=""
fail_on_sanitizer_report "$log"
echo "screenshot saved to $(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
