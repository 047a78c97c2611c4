# Sourced by tools/windows/test-wine.sh: drives the Windows window as a user
# would, with the mouse and keyboard on the virtual display, and checks the
# frames the board received: one per slider step, then those of "set" and
# "EEPROM"; and that the window opened COM1 once, its COMx box's list of
# ports none. Leaves a picture of the window in build/windows/window-under-wine.png.
#   drive_the_window <vortak.exe> <slider steps>

expected_window_frames() {
    steps=$1
    frequencies=""
    for step in $(seq "$steps"); do
        frequencies="$frequencies $((8000 + 20 * step))" # the slider starts at 8000 kHz
    done
    # shellcheck disable=SC2086 # one argument per frequency
    build/default/cli/vortak-cli plan --json $frequencies |
        sed -E 's/.*"word":\[([0-9]+),([0-9]+),([0-9]+)\].*/apply 65 \1 \2 \3/'
    echo "apply 65 60 88 47"
    echo "store 66 60 88 47"
}

drive_the_window() {
    before=$(frames_on_board)
    watch_opens
    wine "$1" >"$work/window.log" 2>&1 &
    window_pid=$!
    window=$(await_window '^ICS307-2$' 475x276) || fail "the window did not open"
    # Windows lets one program at a time hold a port, which Wine does not
    # enforce; so it is counted: the window holds COM1 once.
    held=$(ls -l "/proc/$window_pid/fd" | grep -c -F -e "-> $SIMULATOR_DEVICE" || true)
    [ "$held" -eq 1 ] || fail "the window holds COM1 $held times"
    click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
    click 432 252 # into the COMx box, which then lists the ports present
    for step in $(seq "$2"); do
        click 436 52 # the slider's right arrow: one step up
        await_frames $((before + step))
    done
    # The slider's frames came after the box was entered: its list is made.
    opened=$(opens_seen)
    [ "$opened" -eq 1 ] || fail "COM1 was opened $opened times: the COMx box's list opens ports"
    click 180 17 # the typed-frequency box
    xdotool key ctrl+a
    xdotool type 15020
    click 260 16 # "set"
    await_frames $((before + $2 + 1))
    click 308 112 # "EEPROM"
    await_frames $((before + $2 + 2))
    grep -E '^(apply|store) ' "$board_log" | tail -n $(($2 + 2)) | cut -d: -f1 >"$work/window-frames"
    stall_the_window "$window"
    import -window root build/windows/window-under-wine.png
    kill -0 "$window_pid" || fail "the window ended by itself"
    { kill "$window_pid" && wait "$window_pid"; } 2>/dev/null || true

    expected_window_frames "$2" | cmp -s - "$work/window-frames" ||
        fail "the window's frames were not those of $2 slider steps, \"set\" 15020 and \"EEPROM\""
    echo "the window: $2 slider steps, \"set\" and \"EEPROM\" put their frames on the line"
}

# The board stops reading and its line fills while the slider takes 5 steps:
# the window says the line stalled, and once the board reads again it gets
# the latest step's frame alone, its pauses whole. A board whose reader was
# starved (a busy machine) reads the frame's bytes bunched after the filling,
# and its pauses cannot be told: the stall is tried again, up to twice, on
# fresh steps. A window that did not pause fails each time.
stall_the_window() {
    for attempt in 1 2 3; do
        stall_once "$1" $((15020 + 100 * attempt)) "$attempt"
        if echo "$latest" | awk -F'gaps ' '{ split($2, g, " "); exit !(g[1] >= 2 && g[2] >= 2 && g[3] >= 2) }'; then
            echo "the window on a stalled line: it said so, then sent the latest of 5 steps alone" \
                "(${latest%%:*}; gaps ${latest##*gaps })"
            return
        fi
        echo "the frame after the stall came with gaps ${latest##*gaps }: stalling again"
    done
    fail "the frame after each of 3 stalls came without its pauses: $latest"
}

# One stall, the slider's 5 steps ending at the given frequency; leaves the
# board's line of the frame after it in $latest.
stall_once() { # <window> <kHz> <attempt>
    sent=$(frames_on_board)
    kill -STOP "$SIMULATOR_PID"
    dd if=/dev/zero of="$SIMULATOR_DEVICE" oflag=nonblock bs=1 count=1000000 2>/dev/null || true
    for step in 1 2 3 4 5; do click 436 52; done
    [ "$3" -gt 1 ] || await grep -q 'COM1: stalled' "$work/window.log" || {
        kill -CONT "$SIMULATOR_PID"
        fail "the window did not say that the line stalled: $(cat "$work/window.log")"
    }
    # The window takes each click at once, the line's attempts aside; the
    # board stays stopped long enough for all five to be taken meanwhile.
    sleep 2
    kill -CONT "$SIMULATOR_PID"
    await_frames $((sent + 1))
    sleep 1 # a frame more would now be on its way
    [ "$(frames_on_board)" -eq $((sent + 1)) ] ||
        fail "the stalled window sent $(($(frames_on_board) - sent)) frames, not the latest alone"
    latest=$(grep '^apply ' "$board_log" | tail -n 1)
    expected=$(build/default/cli/vortak-cli plan --json "$2" |
        sed -E 's/.*"word":\[([0-9]+),([0-9]+),([0-9]+)\].*/apply 65 \1 \2 \3/')
    [ "${latest%%:*}" = "$expected" ] || fail "the frame after the stall was not the latest step's: $latest"
}
