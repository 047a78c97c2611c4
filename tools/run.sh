#!/bin/sh
# Installs what is missing, builds Vortak and starts it.
#   tools/run.sh            COM1 is the bundled board simulator, which prints
#                           every frame the program sends
#   tools/run.sh /dev/ttyUSB0   COM1 is that board
# Without a display, the window runs under Xvfb and a screenshot is saved; if
# a box comes up first (the board did not open), its picture and text.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vortak vortak-sim
. tools/lib/simulator.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: running the window under Xvfb and saving a screenshot."
    [ $# -ge 1 ] && export VORTAK_BOARD="$1" # the window sets 15020 kHz on that board
    status=0
    tools/screenshot.sh build/default build/default/vortak-window.png || status=$?
    [ $status -eq 3 ] && exit 0 # a box came up instead of the window: its text is above
    exit $status
fi

if [ $# -ge 1 ]; then
    VORTAK_COM1=$1 exec build/default/app/vortak
fi
start_simulator build/default/tools/simulator/vortak-sim -
trap stop_simulator EXIT INT TERM
echo "COM1 is the board simulator on $SIMULATOR_DEVICE; its frames appear below."
VORTAK_COM1=$SIMULATOR_DEVICE build/default/app/vortak
