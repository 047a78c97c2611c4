#!/bin/sh
# The Windows build under Wine, against the board simulator: builds it with
# tools/windows/build.sh, then in a fresh Wine prefix with COM1 on the
# simulator's pseudo-terminal checks that
#   - vortak-cli.exe plan --all --json says what the Linux build says (with
#     Windows line ends);
#   - vortak-cli.exe set and the window (slider steps, "set", "EEPROM") put
#     the right frames on the line, every apply pause at least 2 ms;
#   - on a stalled line set and sweep exit 1 saying so, a byte given up
#     never reaches the board later, and the window says so and sends the
#     latest frame alone once the board reads again;
#   - vortak-cli.exe ports names COM1 plainly and opens no port; with
#     --access it opens each and says which may be opened;
#   - the help texts and the COMx tooltip name COM ports, no Linux devices;
#   - a sweep killed mid-frame leaves its record in %ProgramData%\Vortak,
#     and the next set finishes the frame first (COM2, a plain firmware);
#   - a second program on a port held by a sweep is refused;
#   - Ctrl+C stops a sweep once its frame is whole, saying so;
#   - vortak-scpi.exe on COM1 answers a Linux PyVISA client on 127.0.0.1:
#     *IDN?, a set read back, a store, the lab script's steps, each frame
#     on the board; a client of another user is refused (tools/windows/lib/scpi.sh);
#   - the installer installs silently, with vortak-cli on the PATH and
#     vortak-scpi.exe started at sign-in when asked, its files, registry values and version resources are as
#     Windows should show them (tools/windows/check-installed.sh), and its
#     uninstaller removes it all again, %ProgramData%\Vortak too;
#   - install and uninstall leave system PATHs of every length as they
#     were, byte for byte, and /PATH adds one entry (tools/windows/lib/installer.sh);
#   - with vortak.exe running, neither the uninstaller nor the installer
#     changes anything, and they say why;
#   - the programs, the uninstaller, the setup helper and the installer are
#     signed, with a certificate made for the run, and verify against it;
#   - Wine keeps to a home and prefix of its own, and makes no menu entries.
# Needs the Linux build in build/default (the simulator and vortak-cli).
# Skips when there is no Qt for Windows (see tools/windows/build.sh).
#   tools/windows/test-wine.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
if [ -z "${QT_WIN_PREFIX:-}" ] && [ ! -f "$root/../shared/windows/qt-6.4.2-mingw64.tar.xz" ]; then
    echo "windows/test-wine.sh: SKIPPED: no Qt for Windows (neither QT_WIN_PREFIX nor" \
        "../shared/windows/qt-6.4.2-mingw64.tar.xz)"
    exit 0
fi

# Wine makes every serial device of the machine a COM port, and listing the
# ports opens each; in a mount namespace of its own, /dev/null stands in for
# them, so that no test reaches the machine's real ports.
if [ -z "${VORTAK_PORTS_HIDDEN:-}" ]; then
    started=$(date +%s)
    # The build signs with a certificate made for this run alone, by a
    # certificate authority of its own, which the stage checks against.
    signing=$(mktemp -d)
    tools/windows/lib/test-certificate.sh "$signing"
    VORTAK_SIGN_CERT=$signing/signer.pem VORTAK_SIGN_KEY=$signing/signer.key \
        tools/windows/build.sh >/dev/null || { rm -rf "$signing"; exit 1; }
    [ -x build/default/tools/simulator/vortak-sim ] ||
        { cmake --preset default && cmake --build --preset default; } >/dev/null
    # Without the rights to make one (an unprivileged container, a chroot),
    # Wine would reach the real ports: the build is checked, the run is not.
    if ! refused=$(unshare --mount true 2>&1); then
        if [ "$(id -u)" -ne 0 ]; then
            why="it needs root"
        elif ! mountpoint -q /; then
            why="/ is not a mount point, as in a chroot"
        else
            why="the system refused it, as in an unprivileged container: ${refused#unshare: }"
        fi
        rm -rf "$signing"
        echo "windows/test-wine.sh: built; the Wine run SKIPPED: no mount namespace can be" \
            "made here to keep Wine off the machine's serial ports ($why)"
        exit 0
    fi
    VORTAK_PORTS_HIDDEN=1 VORTAK_WINE_STARTED=$started VORTAK_WINE_SIGNING=$signing exec unshare --mount sh -c '
        for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
            [ -e "$device" ] && mount --bind /dev/null "$device"
        done
        exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" "$0"' "$0"
fi

. tools/lib/simulator.sh
. tools/lib/await.sh
. tools/windows/lib/wine.sh
work=$(mktemp -d)
board_log=$work/board.log
# Wine, and the programs it runs, keep to a home of their own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache"
mkdir "$HOME"
finish() {
    stop_wine
    [ -z "${strict_board:-}" ] || kill "$strict_board" 2>/dev/null || true
    stop_simulator
    rm -rf "$work" "$VORTAK_WINE_SIGNING"
}
trap finish EXIT
fail() {
    echo "windows/test-wine.sh: FAILED: $1" >&2
    [ ! -s "$board_log" ] || { echo "the board received:" >&2; cat "$board_log" >&2; }
    exit 1
}

# The board times each byte as it reads it; at a real-time priority it reads
# promptly also on a busy machine.
simulator=$root/build/default/tools/simulator/vortak-sim
printf '#!/bin/sh\nexec chrt --fifo 10 %s "$@" 2>/dev/null || exec %s "$@"\n' "$simulator" \
    "$simulator" >"$work/board"
chmod +x "$work/board"
start_simulator "$work/board" "$board_log"
# COM2: a board of plain firmware, which reads the three bytes after a
# command however late, so that a cut frame shows as a word nobody sent.
strict_log=$work/strict-board.log
"$work/board" --strict --path-file "$work/strict-device" >"$strict_log" 2>&1 &
strict_board=$!
await test -s "$work/strict-device" || fail "the strict board did not start"
start_wine "$work/prefix" "$SIMULATOR_DEVICE" "$(cat "$work/strict-device")"
deployed=build/windows/Vortak

# The plan: the Linux build's, line for line, each line ending in CR LF.
build/default/cli/vortak-cli plan --all --json | sed 's/$/\r/' >"$work/plan-linux"
wine "$deployed/vortak-cli.exe" plan --all --json >"$work/plan-windows"
cmp "$work/plan-linux" "$work/plan-windows" || fail "plan --all --json differs from Linux"
echo "plan --all --json: as on Linux, $(wc -l <"$work/plan-windows") lines"

frames_on_board() { grep -c -E '^(apply|store) ' "$board_log" || true; }
has_frames() { [ "$(frames_on_board)" -ge "$1" ]; }
await_frames() { await has_frames "$1" || fail "fewer than $1 frames reached the board"; }
# A program that hangs (on a write nobody cancels) fails instead of waiting forever.
cli() { timeout 60 wine "$deployed/vortak-cli.exe" "$@"; }

check_set() {
    for run in $(seq 10); do
        said=$(cli set 15020 --port 1) || fail "set exited $?"
        [ "$said" = "$(printf 'apply 65 60 88 47 (15020 kHz): output 15020.408 kHz, +27.175 ppm\r')" ] ||
            fail "set said \"$said\""
        await_frames "$run"
    done
    # A frame gone out whole leaves the board's lock, naming its last holder, and nothing else.
    left=$(ls "$WINEPREFIX/drive_c/ProgramData/Vortak")
    [ "$left" = "board-COM1.lock" ] || fail "after whole frames, %ProgramData%\\Vortak holds: $left"
    echo "vortak-cli.exe set 15020 --port 1: 10 frames, and no record left behind"
}

# Counts from now on how often COM1's device is opened, as the board would
# see it: each opening raises DTR, which resets some boards.
watch_opens() {
    rm -f "$work/opens"
    python3 tools/windows/lib/count-opens.py "$SIMULATOR_DEVICE" "$work/opens" &
    opens_watcher=$!
    await test -s "$work/opens" || fail "the openings of COM1 cannot be watched"
}
opens_seen() {
    kill "$opens_watcher" && wait "$opens_watcher" 2>/dev/null || true
    sed 's/^ready$/0/' "$work/opens"
}

# Listing opens no port; --access opens each, and says which may be opened.
check_ports() {
    watch_opens
    ports=$(cli ports | tr -d '\r')
    opened=$(opens_seen)
    [ "$opened" -eq 0 ] || fail "ports opened COM1 $opened times"
    echo "$ports" | head -n 1 | grep -q -x 'port	description	usb	crystal' || fail "ports says: $ports"
    echo "$ports" | grep -q -x 'COM1	-	-	-' || fail "ports lists COM1 so: $ports"
    ports=$(cli ports --access | tr -d '\r')
    echo "$ports" | grep -q -x 'COM1	-	-	yes	-' || fail "ports --access lists COM1 so: $ports"
    # Wine opens a port that leads nowhere, as a device that is no serial port.
    echo "$ports" | grep -q -x 'COM5	-	-	not a serial port (.*)	-' ||
        fail "ports --access lists COM5 so: $ports"
    ! echo "$ports" | grep -q -F '\\.\' || fail "ports names devices by their system paths: $ports"
    for port in 5:"not a serial port" 7:"no such device"; do
        ! cli set 15020 --port "${port%%:*}" >/dev/null 2>"$work/refused" ||
            fail "set opened COM${port%%:*}"
        grep -q "COM${port%%:*}: ${port#*:}" "$work/refused" ||
            fail "set on COM${port%%:*} said: $(cat "$work/refused")"
    done
    # A crystal kept for COM1 under any spelling is COM1's in the list.
    cli reference com1: -2.4ppm >/dev/null || fail "reference com1: -2.4ppm failed"
    ports=$(cli ports | tr -d '\r')
    echo "$ports" | grep -q -x 'COM1	-	-	19999.952 kHz (-2.4ppm)' ||
        fail "ports lists COM1's crystal so: $ports"
    cli reference 1 --clear >/dev/null || fail "reference 1 --clear failed"
    echo "vortak-cli.exe ports: COM1 with no port opened; with --access COM1, which may be" \
        "opened, and COM5, which is no serial port; set on COM5 and COM7 says why they do not open;" \
        "COM1's crystal kept as com1:"
}

# The help of both programs, and the COMx box's tooltip within vortak.exe,
# speak of COM ports only: no device paths, no environment variable that
# Windows ignores, no signal that Windows does not send.
check_windows_words() {
    for command in "" set sweep ports; do
        cli $command --help | tr -d '\r' >>"$work/help"
    done
    wine "$deployed/vortak.exe" --help | tr -d '\r' >>"$work/help"
    wine "$deployed/vortak-scpi.exe" --help | tr -d '\r' >>"$work/help"
    grep -q 'COM10' "$work/help" || fail "the help names no COM port: $(cat "$work/help")"
    ! grep -n -e /dev/ -e ttyUSB -e ttyS -e by-id -e VORTAK_COM -e SIGHUP "$work/help" ||
        fail "Linux words in the help"
    for program in vortak.exe vortak-cli.exe vortak-scpi.exe; do
        ! grep -a -q -e ttyUSB -e VORTAK_COM "$deployed/$program" || fail "Linux words in $program"
    done
    echo "the help of vortak-cli.exe, vortak.exe and vortak-scpi.exe, and the COMx tooltip," \
        "name COM ports only"
}

# A sweep on the full line stops at the first byte the line does not take,
# says so and exits 1, as on Linux, listing no frame as applied.
check_stalled_sweep() {
    kill -STOP "$SIMULATOR_PID"
    dd if=/dev/zero of="$SIMULATOR_DEVICE" oflag=nonblock bs=1 count=1000000 2>/dev/null || true
    swept=0
    cli sweep 10000 10100 20 --port 1 --dwell 0 >"$work/swept" 2>"$work/sweep-stalled" || swept=$?
    kill -CONT "$SIMULATOR_PID"
    [ "$swept" -eq 1 ] || fail "a sweep on a full line exited $swept: $(cat "$work/sweep-stalled")"
    grep -q 'COM1: stalled: a byte could not go out within 300 ms' "$work/sweep-stalled" ||
        fail "a sweep on a full line said: $(cat "$work/sweep-stalled")"
    ! grep -q '^apply' "$work/swept" || fail "a sweep on a full line listed: $(cat "$work/swept")"
}

# With the board not reading and the line full, the first byte of a frame
# is given up after 300 ms; --wait 0 tries it only once, as the line may find
# room again while the board sleeps. Once the board reads again it must see
# nothing but the filling and, after it, the next frame whole.
check_stalled_byte() {
    before=$(frames_on_board)
    kill -STOP "$SIMULATOR_PID"
    dd if=/dev/zero of="$SIMULATOR_DEVICE" oflag=nonblock bs=1 count=1000000 2>/dev/null || true
    if cli set 15020 --port 1 --wait 0 >/dev/null 2>"$work/stalled"; then
        kill -CONT "$SIMULATOR_PID"
        fail "set on a full line succeeded: $(cat "$work/stalled")"
    fi
    kill -CONT "$SIMULATOR_PID"
    grep -q "stalled" "$work/stalled" || fail "set on a full line said: $(cat "$work/stalled")"
    check_stalled_sweep
    sleep 1 # the board reads the filling; a late byte would now be on its way
    cli set 15020 --port 1 >/dev/null || fail "set after the stall exited $?"
    await_frames $((before + 1))
    [ "$(frames_on_board)" -eq $((before + 1)) ] || fail "more than one frame after the stall"
    tail -n 1 "$board_log" | grep -q '^apply 65 60 88 47:' || fail "the frame after the stall"
    stray=$(tail -n 2 "$board_log" | head -n 1)
    [ -z "$(echo "$stray" | sed 's/^stray bytes://' | tr ' ' '\n' | grep -v -x -e '' -e 0)" ] ||
        fail "a byte given up reached the board: $(echo "$stray" | tr ' ' '\n' | grep -v -x 0 | head)"
    echo "a stalled line: set and sweep fail, saying so, and no byte given up reaches the board"
}

# The pauses the board saw after the bytes of the apply frames from the given
# line of its log on. The board times a byte as it reads it, and a
# pseudo-terminal sometimes delivers one late (most often the first after an
# idle spell), which shortens one gap by what it lengthens the next or the
# frame as a whole; so a frame with a gap under 2 ms still passes when its
# three gaps add up to 6 ms or more. Pauses that end early, as with a sleep
# cut to the system's 1 ms tick, fail both.
pauses_hold() {
    tail -n +"$1" "$board_log" | grep '^apply ' | sed 's/.*; gaps //; s/ ms$//' >"$work/frame-gaps"
    tr ' ' '\n' <"$work/frame-gaps" | sort -n >"$work/gaps"
    count=$(wc -l <"$work/gaps")
    median=$(sed -n "$(((count + 1) / 2))p" "$work/gaps")
    short=$(awk '$1 < 2' "$work/gaps" | wc -l)
    late=$(awk '($1 < 2 || $2 < 2 || $3 < 2) && $1 + $2 + $3 >= 6' "$work/frame-gaps" | wc -l)
    echo "apply pauses under Wine: $count gaps, minimum $(head -n 1 "$work/gaps") ms," \
        "median $median ms, $short under 2 ms (in $late frames with a byte delivered late)"
    [ "$count" -ge 60 ] || fail "only $count gaps measured"
    awk '($1 < 2 || $2 < 2 || $3 < 2) && $1 + $2 + $3 < 6' "$work/frame-gaps" >"$work/short"
    [ ! -s "$work/short" ] || { echo "pauses under 2 ms: $(cat "$work/short")"; return 1; }
}

# A machine busy enough to starve the board's reader for milliseconds blurs
# the gaps of a whole frame; such a run is measured again, up to twice, on
# fresh frames.
check_pauses() {
    pauses_hold 1 && return
    for sample in 2 3; do
        echo "measuring the pauses again, on 20 more frames of vortak-cli.exe set"
        again=$(($(wc -l <"$board_log") + 1))
        for run in $(seq 20); do cli set 15020 --port 1 >/dev/null || fail "set exited $?"; done
        pauses_hold "$again" && return
    done
    fail "apply pauses under 2 ms"
}

. tools/windows/lib/window.sh
. tools/windows/lib/guarantees.sh
. tools/windows/lib/installer.sh
. tools/windows/lib/scpi.sh
check_set
check_ports
check_windows_words
check_cut_frames "$strict_log"
check_write_in_flight
check_one_vortak_per_port
check_ctrl_c
check_scpi
drive_the_window "$deployed/vortak.exe" 20
check_stalled_byte
check_pauses
check_running_vortak
check_path_table
check_installer
[ -z "$(ls -A "$HOME/.local/share/applications" "$HOME/.config/menus" 2>/dev/null)" ] ||
    fail "Wine made desktop menu entries"
echo "windows/test-wine.sh: passed in $(($(date +%s) - VORTAK_WINE_STARTED)) s"
