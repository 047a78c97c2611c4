#!/bin/sh
# Runs inside a display and a D-Bus session: starts the program, waits for its
# window, sets a frequency as a user would, and saves a picture of the window.
# When a box comes up before the window (a port that did not open), saves a
# picture of the box instead, prints its text, and ends with status 3.
# The program's standard error is printed, and fails the run on a sanitizer
# report.
set -eu
program=$1
output=$2
tools=$(cd "$(dirname "$0")/.." && pwd)
. "$tools/lib/sanitizer_report.sh"
. "$tools/lib/accessibility_bus.sh"
start_accessibility_bus
log=$(mktemp)
"$program" 2>"$log" &
pid=$!
trap 'kill $pid 2>/dev/null && wait $pid; rm -f "$log"' EXIT
saved() { echo "$1 saved to $(cd "$(dirname "$output")" && pwd)/$(basename "$output")"; }
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^(ICS307-2|Vortak)$' | head -n 1)
[ -n "$window" ] || { echo "the window did not come up" >&2; cat "$log" >&2; exit 1; }
if [ "$(xdotool getwindowname "$window")" = "Vortak" ]; then
    sleep 0.3 # let the paint finish
    import -window "$window" "$output"
    # The window says why a port did not open before it shows the box.
    cat "$log"
    echo "a box came up before the window:"
    "$tools/in-display/accessible.py" box-text | sed 's/^/  /' || echo "  (its text could not be read)"
    saved "picture of the box"
    exit 3
fi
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
cat "$log" >&2
fail_on_sanitizer_report "$log"
saved "screenshot"
