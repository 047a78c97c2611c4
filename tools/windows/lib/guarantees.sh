# Sourced by tools/windows/test-wine.sh: what holds on Linux, under Wine.
#   check_cut_frames <strict board's log>: vortak-cli.exe sweep on COM2 (a
#     board of plain firmware, vortak-sim --strict) killed at random moments,
#     each time followed by set: the board applies no word that neither sent
#     and gets no stray byte, and ends on set's word. A kill that Wine lets
#     land inside WriteFile (killed_inside_a_write) is counted apart.
#   check_write_in_flight: a record a byte behind a write the hand-off file
#     shows ended, as a program ended inside the record's update leaves it.
#   check_one_vortak_per_port: a second program on COM1 while a sweep holds
#     it is refused, naming the holder, and the board sees the sweep alone.
#   check_ctrl_c: Ctrl+C during a sweep waits for the frame on the wire.

# The words a sweep from 10000 to 12000 kHz and a set of 15020 kHz send.
words_sent() {
    # shellcheck disable=SC2046 # one argument per frequency
    build/default/cli/vortak-cli plan --json $(seq 10000 20 12000) 15020 |
        sed -E 's/.*"word":\[([0-9]+),([0-9]+),([0-9]+)\].*/\1 \2 \3/'
}

applied_on() { grep -c '^apply ' "$1" || true; }
has_applied() { [ "$(applied_on "$1")" -gt "$2" ]; }

# The board's hand-off file holds the write of the byte in flight and, where
# the system wrote it, how it ended: armed ("VOH1") with a status still
# pending (0x103) is a write the killed program never saw end. Windows ends a
# process only between system calls, so there such a write took no byte;
# Wine does WriteFile's work in steps, with calls to its server after the
# byte went out, and a kill between them leaves the byte sent unseen.
killed_inside_a_write() {
    od -A n -t x1 -N 20 "$WINEPREFIX/drive_c/ProgramData/Vortak/board-COM2.handoff" 2>/dev/null |
        tr -d ' \n' | grep -q '^564f4831.\{24\}03010000$'
}

# The words applied and the stray bytes in the board's log after the given line.
garbage_after() {
    tail -n +"$(($1 + 1))" "$strict_log" | grep '^apply ' |
        sed -E 's/^apply 65 ([0-9]+) ([0-9]+) ([0-9]+):.*/\1 \2 \3/' | sort -u |
        comm -23 - "$work/words-sent"
    tail -n +"$(($1 + 1))" "$strict_log" | grep '^stray' || true
}

check_cut_frames() {
    strict_log=$1
    words_sent | sort -u >"$work/words-sent"
    cut=0
    inside=0
    spoilt=0
    for run in $(seq 20); do
        before=$(applied_on "$strict_log")
        lines=$(wc -l <"$strict_log")
        wine "$deployed/vortak-cli.exe" sweep 10000 12000 20 --port 2 --dwell 0 \
            >/dev/null 2>&1 &
        sweep=$!
        await has_applied "$strict_log" "$before" || fail "the sweep on COM2 sent no frame"
        sleep "$(awk -v seed="$run$sweep" 'BEGIN { srand(seed); printf "%.3f", rand() * 0.05 }')"
        kill -KILL "$sweep"
        wait "$sweep" 2>/dev/null || true
        in_write=false
        ! killed_inside_a_write || in_write=true
        said=$(cli set 15020 --port 2 2>"$work/set-after-kill") ||
            fail "set after the kill exited $?: $(cat "$work/set-after-kill")"
        # A kill inside a hand-off leaves the frame in doubt, said on a line before.
        case "$said" in
        "apply 65 60 88 47 (15020 kHz)"* | "in doubt: "*"
apply 65 60 88 47 (15020 kHz)"*) ;;
        *) fail "set after the kill said \"$said\"" ;;
        esac
        ! grep -q 'cut a frame short' "$work/set-after-kill" || cut=$((cut + 1))
        garbage_after "$lines" >"$work/garbage"
        grep '^apply ' "$strict_log" | tail -n 1 | grep -q '^apply 65 60 88 47:' ||
            echo "not on 15020 kHz" >>"$work/garbage"
        if $in_write; then
            inside=$((inside + 1))
            [ ! -s "$work/garbage" ] || {
                spoilt=$((spoilt + 1))
                # What the board still holds of it shows with the next frame.
                cli set 15020 --port 2 >/dev/null 2>&1 || fail "set after a spoilt run exited $?"
            }
        elif [ -s "$work/garbage" ]; then
            fail "run $run: the board acted on what nobody sent ($(tr '\n' ',' <"$work/garbage"))" \
                "after set said: $(tr '\n' ' ' <"$work/set-after-kill")"
        fi
    done
    echo "kill -9 of vortak-cli.exe sweep, then set, on a plain firmware: 20 runs, $cut of them" \
        "cut a frame that set finished first, 0 words nobody sent nor stray bytes after the" \
        "others; $inside killed inside WriteFile, where Windows never ends a program and Wine does, $spoilt of" \
        "them with the byte in flight sent again"
}

# A program ended just after the driver took the third byte of 65 56 6 2,
# its record still at two: the board holds 65 56 6, and the hand-off file
# shows the write of the 6 ended with its byte taken. set sends the 2 alone,
# not 6 2, before its own frame.
check_write_in_flight() {
    folder="$WINEPREFIX/drive_c/ProgramData/Vortak"
    lines=$(wc -l <"$strict_log")
    printf '\101\070\006' >"$(cat "$work/strict-device")"
    printf 'vortak frame record\ndevice COM2\nframe 065 056 006 002\nsent 2\nsettled 0\n' \
        >"$folder/board-COM2.record"
    # "VOH1", the frame, sent 3, then the write's status 0 and count 1.
    printf 'VOH1\101\070\006\002\003\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\001\0\0\0\0\0\0\0' \
        >"$folder/board-COM2.handoff"
    head -c 16 /dev/zero >>"$folder/board-COM2.handoff"
    cli set 15020 --port 2 >/dev/null 2>"$work/in-flight" || fail "set exited $?: $(cat "$work/in-flight")"
    grep -q 'the last 1 byte of the apply frame 65 56 6 2 go out first' "$work/in-flight" ||
        fail "set on a write left in flight said: $(cat "$work/in-flight")"
    tail -n +"$((lines + 1))" "$strict_log" | cut -d: -f1 >"$work/in-flight-board"
    printf 'apply 65 56 6 2\napply 65 60 88 47\n' | cmp -s - "$work/in-flight-board" ||
        fail "after a write left in flight the board got: $(tr '\n' ',' <"$work/in-flight-board")"
    echo "a program ended with its record a byte behind the driver: the hand-off file settles" \
        "it, and the board's frame is finished with the one byte it lacked"
}

check_one_vortak_per_port() {
    before=$(frames_on_board)
    strays_before=$(grep -c '^stray' "$board_log" || true)
    first=$((before + 1))
    wine "$deployed/vortak-cli.exe" sweep 10000 13000 20 --port 1 --dwell 40 \
        >/dev/null 2>"$work/holder" &
    holder=$!
    await_frames "$first"
    # Every way of writing COM1 names the one board the sweep holds.
    for name in 1 COM1 com1 'COM1:' '\\.\COM1'; do
        ! cli set 15020 --port "$name" >/dev/null 2>"$work/second" ||
            fail "a second program opened COM1 as $name"
        grep -q ': in use by another program (process [0-9]* (vortak-cli.exe))' "$work/second" ||
            fail "the second program on COM1 as $name said: $(cat "$work/second")"
    done
    wait "$holder" || fail "the sweep holding COM1 exited $?: $(cat "$work/holder")"
    # shellcheck disable=SC2046 # one argument per frequency
    build/default/cli/vortak-cli plan --json $(seq 10000 20 13000) |
        sed -E 's/.*"word":\[([0-9]+),([0-9]+),([0-9]+)\].*/apply 65 \1 \2 \3/' >"$work/sweep-words"
    grep -E '^(apply|store) ' "$board_log" | tail -n +"$first" | cut -d: -f1 |
        cmp -s - "$work/sweep-words" ||
        fail "the board did not get the sweep's 21 frames alone: $(grep -E '^(apply|store) ' \
            "$board_log" | tail -n +"$first" | cut -d: -f1 | diff - "$work/sweep-words" | head)"
    [ "$(grep -c '^stray' "$board_log" || true)" -eq "$strays_before" ] ||
        fail "stray bytes reached the board"
    echo "two programs on COM1: the second refused under every spelling of COM1 (1, COM1," \
        "com1, COM1: and its device path), naming the sweep that holds it; the board got the sweep's" \
        "151 frames, 0 interleaved, 0 stray bytes"
}

# Ctrl+C during a sweep (Wine turns SIGINT into the console's Ctrl+C): the
# frame on the wire goes out whole, and the sweep says so in Windows' words
# and exits 130.
check_ctrl_c() {
    strays_before=$(grep -c '^stray' "$board_log" || true)
    first=$(($(frames_on_board) + 1))
    wine "$deployed/vortak-cli.exe" sweep 10000 12000 20 --port 1 --dwell 0 \
        >/dev/null 2>"$work/stopped" &
    sweep=$!
    await_frames $((first + 2))
    kill -INT "$sweep"
    stopped=0
    wait "$sweep" || stopped=$?
    [ "$stopped" -eq 130 ] || fail "a sweep stopped by Ctrl+C exited $stopped: $(cat "$work/stopped")"
    [ "$(tr -d '\r' <"$work/stopped")" = "vortak-cli: stopped by Ctrl+C; no frame was cut" ] ||
        fail "a sweep stopped by Ctrl+C said: $(cat "$work/stopped")"
    [ "$(grep -c '^stray' "$board_log" || true)" -eq "$strays_before" ] ||
        fail "Ctrl+C cut a frame: stray bytes reached the board"
    echo "Ctrl+C during a sweep: $(($(frames_on_board) - first + 1)) frames whole, then" \
        "\"stopped by Ctrl+C; no frame was cut\" and exit 130"
}
