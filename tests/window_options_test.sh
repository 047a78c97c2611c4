#!/bin/sh
# The window's own options: --help, --help-all and --version print and exit
# without a display, and without one the window says how to run it; bad
# usage, such as a port named without --port, is refused with exit status 2
# before any port opens; --port opens that port at start in place of COM1,
# with Qt's own -platform option given beside it; --restore sends the board
# at start the frequency kept as the last sent to it, and keeps the next.
#   tests/window_options_test.sh <build dir> <version>
set -eu
build=$1
version=$2
tools=$(cd "$(dirname "$0")/../tools" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/sanitizer_report.sh"
. "$tools/lib/await.sh"
tests=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp)
openings=$(mktemp)
frames=$(mktemp)
config=$(mktemp -d)
pid=""
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    stop_simulator
    rm -f "$log" "$openings" "$frames"
    rm -rf "$config"
}
trap finish EXIT
fail() {
    echo "$1" >&2
    cat "$log" >&2
    exit 1
}

unset DISPLAY WAYLAND_DISPLAY
"$build/app/vortak" --help >"$log" 2>&1 || fail "--help failed"
grep -q "^Usage: vortak \[options\]" "$log" || fail "--help printed no usage"
grep -q -- "--port <PORT>" "$log" || fail "--help does not name --port"
[ "$("$build/app/vortak" --version 2>&1)" = "vortak $version" ] || fail "--version is not $version"
"$build/app/vortak" --help-all >"$log" 2>&1 || fail "--help-all failed"
grep -q -- "--port <PORT>" "$log" || fail "--help-all does not name --port"
status=0
env -u QT_QPA_PLATFORM "$build/app/vortak" >"$log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "without a display the window ended with $status, not 1"
[ "$(wc -l <"$log")" -eq 1 ] && grep -q -- "-platform offscreen" "$log" ||
    fail "without a display the window did not say in one line how to run it"

start_simulator "$build/tools/simulator/vortak-sim" /dev/null

# Refused, with the usage, before COM1 (the simulator) is opened: the system
# saw no opening of its device.
refused() {
    status=0
    VORTAK_COM1=$SIMULATOR_DEVICE "$tests/count_openings.py" "$SIMULATOR_DEVICE" "$openings" \
        timeout 10 "$build/app/vortak" "$@" -platform offscreen >"$log" 2>&1 || status=$?
    [ $status -eq 2 ] || fail "vortak $* ended with status $status, not 2"
    grep -q "^usage: vortak \[--port PORT\]" "$log" || fail "vortak $* printed no usage"
    [ "$(cat "$openings")" = 0 ] || fail "vortak $* opened COM1"
}
refused /dev/ttyUSB0
grep -q "^vortak: unexpected argument" "$log" || fail "a stray argument is not named as such"
refused --bogus
refused --port "$(printf '/tmp/vortak-b\377')"
grep -q "^vortak: an argument is not valid UTF-8" "$log" || fail "a name not in UTF-8 was not refused"
refused --port

export VORTAK_COM1=/nonexistent/vortak-com1 VORTAK_COM2=/nonexistent/vortak-com2
"$build/app/vortak" --port "$SIMULATOR_DEVICE" -platform offscreen 2>"$log" &
pid=$!
await holds_open "$pid" "$SIMULATOR_DEVICE" || fail "--port did not open $SIMULATOR_DEVICE"
sleep 0.2
kill -0 "$pid" || fail "the window ended"
! grep "^vortak:" "$log" >&2 || fail "start-up reported a port problem"
kill "$pid" && wait "$pid" || true
pid=""
fail_on_sanitizer_report "$log"

# --restore: the board is kept under its device's own path, and the
# frequency kept for it goes out once its port has opened.
stop_simulator
start_simulator "$build/tools/simulator/vortak-sim" "$frames"
mkdir -p "$config/vortak"
printf '# kept\n/dev/other 8000\n%s 15020\n' "$(readlink -f "$SIMULATOR_DEVICE")" \
    >"$config/vortak/last-sent"
XDG_CONFIG_HOME=$config "$build/app/vortak" --port "$SIMULATOR_DEVICE" --restore \
    -platform offscreen 2>"$log" &
pid=$!
await grep -q "^apply 65 60 88 47:" "$frames" || fail "--restore did not send 15020 kHz: $(cat "$frames")"
kill "$pid" && wait "$pid" || true
pid=""
[ "$(grep -c "^apply" "$frames")" -eq 1 ] || fail "--restore sent more than its frame: $(cat "$frames")"
grep -q -x "/dev/other 8000" "$config/vortak/last-sent" || fail "--restore lost another board's line"
fail_on_sanitizer_report "$log"
echo "--help, --help-all and --version print without a display; bad usage is refused;" \
    "--port opened $SIMULATOR_DEVICE at start; --restore sent it 15020 kHz"
