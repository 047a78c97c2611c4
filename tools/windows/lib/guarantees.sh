# Sourced by tools/windows/test-wine.sh: what holds on Linux, under Wine.
#   check_cut_frames <strict board's log>: vortak-cli.exe sweep on COM2 (a
#     board of plain firmware, vortak-sim --strict) ended at random moments,
#     by kill -9 and by taskkill /F in turn, each time followed by set: the
#     board ends on set's word; where set says an earlier frame is in doubt
#     the board got no more than that doubt's bytes and the words nobody
#     sent its note warns of, else no stray byte and no word nobody sent.
#     No run is counted apart. VORTAK_WINE_KILL_RUNS runs (20 unless set).
#   check_write_in_flight: a record a byte behind a write the hand-off file
#     shows ended, as a program ended inside the record's update leaves it.
#   check_one_vortak_per_port: a second program on COM1 while a sweep holds
#     it is refused, naming the holder, and the board sees the sweep alone.
#   check_ctrl_c: Ctrl+C during a sweep waits for the frame on the wire.

# The words a sweep from 10000 to 30000 kHz and a set of 15020 kHz send.
words_sent() {
    # shellcheck disable=SC2046 # one argument per frequency
    build/default/cli/vortak-cli plan --json $(seq 10000 20 30000) 15020 |
        sed -E 's/.*"word":\[([0-9]+),([0-9]+),([0-9]+)\].*/\1 \2 \3/'
}

applied_on() { grep -c '^apply ' "$1" || true; }
has_applied() { [ "$(applied_on "$1")" -gt "$2" ]; }

# The words nobody sent that the board applied after the given line of its log.
nobodys_words_after() {
    tail -n +"$(($1 + 1))" "$strict_log" | grep '^apply ' |
        sed -E 's/^apply 65 ([0-9]+) ([0-9]+) ([0-9]+):.*/\1 \2 \3/' |
        grep -v -x -F -f "$work/words-sent" || true
}

# The stray bytes the board ignored after the given line of its log, a line each.
strays_after() {
    tail -n +"$(($1 + 1))" "$strict_log" | sed -n 's/^stray bytes: //p'
}

# True once the process has ended (gone, or a zombie its parent has not yet
# waited for).
has_ended() {
    [ ! -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

# Ends the sweep as the run's turn says: kill -9 (SIGKILL, as a crash or the
# OOM killer ends it) or taskkill /F (TerminateProcess, as Windows ends it).
# taskkill /F was seen to exit with an error under load; what counts is that
# this run's sweep ends, and when it does not, what taskkill said is shown.
end_sweep() {
    if [ $(($1 % 2)) -eq 1 ]; then
        kill -KILL "$2"
    else
        wine taskkill /F /IM vortak-cli.exe >"$work/taskkill" 2>&1 ||
            await has_ended "$2" ||
            fail "run $1: taskkill /F did not end the sweep: $(tr -d '\r' <"$work/taskkill" | tr '\n' ' ')"
    fi
    wait "$2" 2>/dev/null || true
}

check_cut_frames() {
    strict_log=$1
    words_sent | sort -u >"$work/words-sent"
    runs=${VORTAK_WINE_KILL_RUNS:-20}
    cut=0
    cut_by_taskkill=0
    doubts=0
    nobodys=0
    strayed=0
    for run in $(seq "$runs"); do
        before=$(applied_on "$strict_log")
        lines=$(wc -l <"$strict_log")
        wine "$deployed/vortak-cli.exe" sweep 10000 30000 20 --port 2 --dwell 0 \
            >/dev/null 2>&1 &
        sweep=$!
        await has_applied "$strict_log" "$before" || fail "the sweep on COM2 sent no frame"
        sleep "$(awk -v seed="$run$sweep" 'BEGIN { srand(seed); printf "%.3f", rand() * 0.05 }')"
        end_sweep "$run" "$sweep"
        said=$(cli set 15020 --port 2 2>"$work/set-after-kill") ||
            fail "run $run: set after the kill exited $?: $(cat "$work/set-after-kill")"
        tail -n +"$((lines + 1))" "$strict_log" >"$work/run-board"
        ran="run $run ($([ $((run % 2)) -eq 1 ] && echo 'kill -9' || echo 'taskkill /F')): "
        shown="; set said: $(tr '\n' ' ' <"$work/set-after-kill"); the board got: $(tr '\n' '|' <"$work/run-board")"
        # A kill inside a hand-off leaves the frame in doubt, said on a line before.
        case "$said" in
        "apply 65 60 88 47 (15020 kHz)"* | "in doubt: "*"
apply 65 60 88 47 (15020 kHz)"*) ;;
        *) fail "${ran}set after the kill said \"$said\"$shown" ;;
        esac
        grep '^apply ' "$strict_log" | tail -n 1 | grep -q '^apply 65 60 88 47:' ||
            fail "${ran}the board did not end on set's word$shown"
        ! grep -q 'cut a frame short' "$work/set-after-kill" || cut=$((cut + 1))
        [ $((run % 2)) -eq 1 ] || ! grep -q -e 'cut a frame short' -e ': in doubt: ' \
            "$work/set-after-kill" || cut_by_taskkill=$((cut_by_taskkill + 1))
        nobodys_words_after "$lines" >"$work/nobodys"
        strays_after "$lines" >"$work/strays"
        [ ! -s "$work/strays" ] || strayed=$((strayed + 1))
        nobodys=$((nobodys + $(wc -l <"$work/nobodys")))
        if ! grep -q ': in doubt: ' "$work/set-after-kill"; then
            [ ! -s "$work/nobodys" ] && [ ! -s "$work/strays" ] ||
                fail "${ran}the board acted on what nobody sent, and set said no doubt$shown"
            continue
        fi
        doubts=$((doubts + 1))
        # In doubt, the board may ignore the bytes that end the frame either
        # way, and apply one word nobody sent where the note warns of it.
        paid=$(sed -n 's/.*; \([0-9 ]*\) go out, which end that frame either way.*/\1/p' \
            "$work/set-after-kill")
        while read -r strays; do
            case " $paid" in *" $strays") ;; *) fail "${ran}stray bytes beyond the doubt's$shown" ;; esac
        done <"$work/strays"
        [ "$(wc -l <"$work/nobodys")" -le 1 ] || fail "${ran}more than one word nobody sent$shown"
        [ ! -s "$work/nobodys" ] || grep -q 'a word nobody sent' "$work/set-after-kill" ||
            fail "${ran}a word nobody sent, of which set did not warn$shown"
    done
    echo "vortak-cli.exe sweep ended by kill -9 and taskkill /F in turn, then set, on a plain" \
        "firmware: $runs runs, each ending on set's word, none counted apart; $cut cut a frame" \
        "that set finished first, $doubts left a frame in doubt that set said ($cut_by_taskkill" \
        "of the $((runs / 2)) taskkill runs left one or the other), $strayed with" \
        "that doubt's bytes ignored by the board, $nobodys words nobody sent (each one a doubt's" \
        "note warned of)"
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
    # "VOH2", the frame, the write of its byte 3 (from 2, length 1), then
    # the write's status 0 and count 1.
    printf 'VOH2\101\070\006\002\002\0\001\0\0\0\0\0\0\0\0\0\0\0\0\0\001\0\0\0\0\0\0\0' \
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
