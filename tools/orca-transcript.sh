#!/bin/sh
# What Orca says while a user works the window with the keyboard only: runs
# the window and Orca on a virtual display and accessibility bus, with COM1
# on the board simulator, and prints each of Orca's utterances as its debug
# output logs it (speech and braille off: there is no sound card to hear).
# The user hears the port opened at start and asks Orca for the status bar,
# sets 15020 kHz by typing it,
# steps the slider five times, presses "EEPROM", opens COM2 (which is not
# there) and closes its box, opens the board by its device in the COMx box,
# unplugs the board, and types "15 MHz". Each step waits a few seconds, as a
# listening user would, for what it is told.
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
sleep 6 # the window, the slider and the port opened at start
keys() { xdotool key --delay 150 "$@" && sleep 4; }
# Orca's command for the status bar: Insert with Enter on the keypad, twice.
xdotool keydown Insert key --delay 100 KP_Enter KP_Enter keyup Insert
sleep 4
typed() { xdotool type --delay 80 "$1" && sleep 1; }
keys Tab Tab Tab Tab # to the typed-frequency box
keys ctrl+a
typed 15020
keys Return
keys shift+Tab shift+Tab shift+Tab shift+Tab # back to the slider
for _ in 1 2 3 4 5; do keys Right; done
keys Tab Tab Tab Tab Tab Tab # to "EEPROM"
keys space
keys Tab Tab # past the COMx box to COMx
keys Left Left Left # to COM2, opening none on the way
keys space # COM2 is not there: its box
keys Return # closes it
xdotool windowfocus --sync "$window" # as a window manager gives the focus back
sleep 2
keys Right Right Right shift+Tab # to the COMx box
keys ctrl+a
typed "$SIMULATOR_DEVICE"
keys Return
stop_simulator # the board unplugged
sleep 3
keys shift+Tab shift+Tab shift+Tab # to the typed-frequency box
keys ctrl+a
typed "15 MHz"
keys Return
sleep 6 # the output, its VCO warning, then the note of what "set" read
# Orca writes its log in blocks: a few more steps push the last ones out.
for _ in 1 2 3 4 5 6; do
    keys Tab
    keys shift+Tab
done
grep "SPEECH OUTPUT" "$scratch/orca.out" | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e "s/{.*//" |
    uniq
