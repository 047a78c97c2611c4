#!/bin/sh
# The real program on a virtual display with COM1 on the board simulator,
# driven like a user: type a frequency, press "set", copy the output line,
# press "EEPROM", click the slider's right arrow. Checks what the window showed
# and what the board received.
#   tests/whole_program_test.sh <build dir>
set -eu
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        "$0" "$@"
fi
build=$1
tools=$(cd "$(dirname "$0")/../tools" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/sanitizer_report.sh"
. "$tools/lib/await.sh"
board_log=$(mktemp)
program_log=$(mktemp)
program_pid=""
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid"
    stop_simulator
    rm -f "$board_log" "$program_log"
}
trap finish EXIT

start_simulator "$build/tools/simulator/vortak-sim" "$board_log"
map_ports_away_from_the_machine
"$build/app/vortak" 2>"$program_log" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)

fail() {
    echo "$1; the board received:" >&2
    cat "$board_log" >&2
    exit 1
}

has_frames() { [ "$(grep -c -E '^(apply|store) ' "$board_log")" -ge "$1" ]; }

# Waits until the board has received the given number of frames.
await_frames() {
    await has_frames "$1" || { cat "$program_log" >&2; fail "fewer than $1 frames arrived"; }
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

click 180 17                        # the typed-frequency box
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" "15020"
click 260 16                        # "set"
await_frames 1
# The output line, read as a user would copy it: click, select all, copy.
click 40 218
xdotool key --window "$window" ctrl+a ctrl+c
output_line=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
[ "$output_line" = "Output 15020.408 kHz, +27 ppm" ] ||
    fail "the output line reads \"$output_line\""
click 308 112                       # "EEPROM"
await_frames 2
click 436 52                        # the slider's right arrow: one step up
await_frames 3

frames=$(grep -E '^(apply|store) ' "$board_log")
expect_frame() {
    echo "$frames" | sed -n "$1p" | grep -q -F "$2" || fail "frame $1 should begin \"$2\""
}
expect_frame 1 "apply 65 60 88 47: code 4 (divide by 5), VDW 176, RDW 47, CLK2 15020.408 kHz"
expect_frame 2 "store 66 60 88 47: code 4 (divide by 5), VDW 176, RDW 47, CLK2 15020.408 kHz"
expect_frame 3 "apply 65 60 "
! grep -q "stray" "$board_log" || fail "bytes outside frames"
! grep "^vortak:" "$program_log" >&2 || fail "the program reported a port problem"
kill "$program_pid" && wait "$program_pid" || true
program_pid=""
fail_on_sanitizer_report "$program_log"
echo "the board received the frames of set, EEPROM and one slider step"
