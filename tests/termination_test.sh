#!/bin/sh
# SIGTERM and SIGINT end the real program promptly: during a start-up message
# box, and later with a port open, whose lock must then be gone.
#   tests/termination_test.sh <build dir>
set -eu
build=$1
tools=$(cd "$(dirname "$0")/../tools" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/sanitizer_report.sh"
. "$tools/lib/await.sh"
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
pid=""
lock=""
finish() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # Killed, it leaves its port's lock: gone with the test that killed it.
        if [ -n "$lock" ] && [ "$(head -n 1 "$lock" 2>/dev/null)" = "$pid" ]; then
            rm -f "$lock"
        fi
    fi
    stop_simulator
    rm -f "$log"
}
trap finish EXIT

fail() {
    echo "$1" >&2
    cat "$log" >&2
    exit 1
}

has_lines() { [ "$(wc -l <"$log")" -ge "$1" ]; }

# Sends the signal and waits up to 3 s for the program to end.
end_with() {
    kill "-$1" "$pid"
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 60 ]; then
            ps -o pid,pcpu,stat,cmd -p "$pid" >&2 || true
            fail "SIG$1 did not end the program within 3 s"
        fi
        sleep 0.05
    done
    wait "$pid" || true
    pid=""
}

# Neither COM1 nor COM2 opens: the "COM2 Error" box holds start-up.
VORTAK_COM1=/nonexistent/vortak-com1 VORTAK_COM2=/nonexistent/vortak-com2 \
    "$build/app/vortak" 2>"$log" &
pid=$!
await has_lines 2 || fail "the program said fewer than 2 lines" # COM1, then COM2
sleep 0.3     # the box is up
end_with TERM
fail_on_sanitizer_report "$log"

# COM1 on the board simulator, the window shown: the port's lock goes with it.
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
map_ports_away_from_the_machine
lock=$(lock_file_of "$SIMULATOR_DEVICE")
: >"$log"
"$build/app/vortak" 2>"$log" &
pid=$!
await holds_open "$pid" "$SIMULATOR_DEVICE" || fail "the program never opened $SIMULATOR_DEVICE"
program=$pid
lock_names_program() { [ "$(head -n 1 "$lock" 2>/dev/null)" = "$program" ]; }
await lock_names_program || fail "the program holds $SIMULATOR_DEVICE without its lock"
sleep 0.3
end_with INT
! lock_names_program || fail "the lock $lock outlived the program"
fail_on_sanitizer_report "$log"
echo "SIGTERM ended the program during a message box, SIGINT released the port's lock"
