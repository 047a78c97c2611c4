#!/bin/sh
# Installs what is missing for the window and the board simulator (and, with
# no display, for Xvfb and the screenshot), builds them and starts the window.
#   tools/run.sh            COM1 is the bundled board simulator, which prints
#                           every frame the program sends
#   tools/run.sh /dev/ttyUSB0   COM1 (and COM2, which the window tries next)
#                           is that board
# Without a display, the window runs under Xvfb and a screenshot is saved; if
# a box comes up first (the board did not open), the board's own reason, the
# box's text and its picture, and the status is 1.
set -eu
cd "$(dirname "$0")/.."
headless=""
[ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || headless=headless
tools/install-deps.sh run $headless
cmake --preset run >/dev/null
cmake --build --preset run --target vortak vortak-sim
. tools/lib/simulator.sh

if [ -n "$headless" ]; then
    echo "No display here: running the window under Xvfb and saving a screenshot."
    [ $# -ge 1 ] && export VORTAK_BOARD="$1" # the window sets 15020 kHz on that board
    status=0
    tools/screenshot.sh build/run build/run/vortak-window.png || status=$?
    if [ $status -eq 3 ]; then # a box came up instead of the window: its text is above
        echo "tools/run.sh: ${1:-the board simulator} did not open; the reason is above"
        exit 1
    fi
    exit $status
fi

if [ $# -ge 1 ]; then
    VORTAK_COM1=$1 VORTAK_COM2=$1 exec build/run/app/vortak
fi
start_simulator build/run/tools/simulator/vortak-sim -
trap stop_simulator EXIT INT TERM
echo "COM1 is the board simulator on $SIMULATOR_DEVICE; its frames appear below."
VORTAK_COM1=$SIMULATOR_DEVICE build/run/app/vortak
