#!/bin/sh
# What Orca says, and when a keyboard user hears it: runs the window and Orca
# on a virtual display and accessibility bus, with COM1 on the board
# simulator, Orca speaking through speech-dispatcher and espeak-ng into a
# silent sound server that plays in real time (PulseAudio's null sink), so
# that speech takes its real time and a key cuts it as it would.
#   tools/orca-transcript.sh [build dir]      (default build/default)
# Prints, for each row (tools/orca_speech.py), when the window handed its
# words to Orca, when speech began, and whether it was heard whole or cut,
# timed from the key in speech-dispatcher's log; then everything spoken, and
# Orca's own transcript. Takes about two minutes; a tool, not a test: its
# figures follow the machine's load and espeak-ng's voice.
set -eu
build=$(cd "${1:-build/default}" && pwd)
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        dbus-run-session -- "$0" "$build"
fi
for command in pulseaudio pactl speech-dispatcher orca xdotool; do
    command -v "$command" >/dev/null ||
        { echo "orca-transcript.sh: $command is missing (tools/install-deps.sh test)" >&2; exit 2; }
done
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/accessibility_bus.sh"
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=""
program_pid=""
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid"
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    [ -n "${SIMULATOR_PID:-}" ] && kill -CONT "$SIMULATOR_PID" 2>/dev/null
    stop_simulator
    # ORCA_DEBUG_COPY=<folder> keeps speech-dispatcher's and Orca's logs.
    [ -z "${ORCA_DEBUG_COPY:-}" ] || cp "$scratch/speechd-log/speech-dispatcher.log" \
        "$scratch/orca.out" "$scratch/notifications" "$ORCA_DEBUG_COPY"
    rm -rf "$scratch"
}
trap finish EXIT
background() { "$@" & pids="$! $pids"; }

background pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-null-sink sink_name=silent" --load=module-native-protocol-unix -F /dev/null \
    >"$scratch/pulseaudio.log" 2>&1
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "the sound server did not start" >&2; exit 1; }
    sleep 0.1
done
cp -r /etc/speech-dispatcher "$scratch/speechd"
printf 'AudioOutputMethod "pulse"\nDefaultModule espeak-ng\n' >>"$scratch/speechd/speechd.conf"
mkdir "$scratch/speechd-log"
# Level 5 logs each message queued, begun, stopped and played to its end.
background speech-dispatcher -s -t 0 -l 5 -C "$scratch/speechd" -L "$scratch/speechd-log" \
    >/dev/null 2>&1
log="$scratch/speechd-log/speech-dispatcher.log"
tries=0
until [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "speech-dispatcher did not start" >&2; exit 1; }
    sleep 0.1
done

start_accessibility_bus >/dev/null
background orca --replace -d braille -u "$scratch/prefs" --debug-file "$scratch/orca.out" \
    >/dev/null 2>&1
notes="$scratch/notifications"
: >"$notes"
background "$tools/orca_speech.py" listen "$notes"
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
map_ports_away_from_the_machine
"$build/app/vortak" 2>/dev/null &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)
xdotool windowfocus --sync "$window"
status=0
"$tools/orca_speech.py" drive "$window" "$SIMULATOR_PID" "$SIMULATOR_DEVICE" "$log" "$notes" ||
    status=$?
SIMULATOR_PID="" # ended by the driver: the board unplugged
echo
echo "Orca's transcript:"
grep "SPEECH OUTPUT" "$scratch/orca.out" | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e "s/{.*//" |
    uniq
exit "$status"
