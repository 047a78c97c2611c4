#!/bin/sh
# Runs inside a display: starts the program, waits for its window, saves it.
set -eu
program=$1
output=$2
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null && wait $pid' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)
sleep 0.5 # let the first paint finish
import -window "$window" "$output"
kill -0 $pid # the program must still be running
echo "screenshot saved to $(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
