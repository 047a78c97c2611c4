#!/bin/sh
# What Orca says while a user sets 15020 kHz and the board is unplugged: runs
# the window and Orca on a virtual display and accessibility bus, with COM1
# on the board simulator, and prints each of Orca's utterances as its debug
# output logs it (speech and braille off: there is no sound card to hear).
# The user clicks into each box, types 15020 into the frequency box (through
# AT-SPI: Orca under Xvfb holds the keyboard back), presses "set", steps the
# slider, and unplugs the board.
#   tools/orca-transcript.sh [build dir]      (default build/default)
set -eu
build=$(cd "${1:-build/default}" && pwd)
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        dbus-run-session -- "$0" "$build" 2>/dev/null
fi
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/accessibility_bus.sh"
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
orca_pid=""
program_pid=""
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid"
    [ -n "$orca_pid" ] && kill -9 "$orca_pid" 2>/dev/null
    stop_simulator
    rm -rf "$scratch"
}
trap finish EXIT
start_accessibility_bus >/dev/null
orca --replace -d speech -d braille -u "$scratch/prefs" --debug-file "$scratch/orca.out" \
    >/dev/null 2>&1 &
orca_pid=$!
sleep 4 # Orca settles before the window comes
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
map_ports_away_from_the_machine
"$build/app/vortak" 2>/dev/null &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)
sleep 1
xdotool windowfocus --sync "$window"
sleep 2
click() { xdotool mousemove --window "$window" "$1" "$2" click 1 && sleep 1.5; }
click 76 116  # the frequency box
click 100 156 # the settings line
click 100 196 # the bytes line
click 180 17  # the typed-frequency box
/usr/bin/python3 - <<'PYTHON'
import pyatspi
for application in pyatspi.Registry.getDesktop(0):
    if application is not None and application.name == "vortak":
        found = pyatspi.findDescendant(
            application, lambda o: o.name == "Frequency to set, kHz" and o.getRole() == pyatspi.ROLE_TEXT)
        found.queryEditableText().setTextContents("15020")
PYTHON
sleep 1
click 76 116  # away, and back into the box to hear it whole
click 180 17
click 260 16  # "set"
click 436 52  # the slider's right arrow: one step up
stop_simulator # the board unplugged
sleep 2
# Orca writes its log in blocks: a few more steps push the last ones out.
for _ in 1 2 3 4 5 6; do
    click 76 116
    click 180 17
done
grep "SPEECH OUTPUT" "$scratch/orca.out" | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e "s/{.*//" |
    uniq
