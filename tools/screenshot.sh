#!/bin/sh
# Starts the real program on a virtual X display, with COM1 on the board
# simulator, and saves a picture of its window.
#   tools/screenshot.sh <build dir> <output.png>
# Needs xvfb-run, xdotool and ImageMagick's import (tools/install-deps.sh).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build dir> <output.png>" >&2; exit 2; }
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/lib/simulator.sh"
start_simulator "$1/tools/simulator/vortak-sim" /dev/null
trap stop_simulator EXIT
map_ports_away_from_the_machine
xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
    "$tools/in-display/screenshot.sh" "$1/app/vortak" "$2"
