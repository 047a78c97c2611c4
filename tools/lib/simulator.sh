# Sourced by the scripts: starts the board simulator in the background.
#   start_simulator <vortak-sim> <log file or - for the terminal>
# Sets SIMULATOR_PID and SIMULATOR_DEVICE; stop_simulator ends it.

# The records of cut frames go to a folder of the script's own, which
# stop_simulator removes.
start_simulator() {
    VORTAK_RECORD_FOLDER=$(mktemp -d "${TMPDIR:-/tmp}/vortak-records.XXXXXX")
    export VORTAK_RECORD_FOLDER
    simulator_path_file=$(mktemp -u "${TMPDIR:-/tmp}/vortak-sim.XXXXXX")
    if [ "$2" = "-" ]; then
        "$1" --path-file "$simulator_path_file" &
    else
        "$1" --path-file "$simulator_path_file" >"$2" 2>&1 &
    fi
    SIMULATOR_PID=$!
    tries=0
    while [ ! -s "$simulator_path_file" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$SIMULATOR_PID" 2>/dev/null; then
            echo "the board simulator did not start" >&2
            return 1
        fi
        sleep 0.05
    done
    SIMULATOR_DEVICE=$(cat "$simulator_path_file")
    # The suite notes its devices and when it held them, to look for what it
    # left on them at its end (tests/suite_devices.h): made at the device's
    # change time, in ns.
    SIMULATOR_MADE=$(stat -c %.9Z "$SIMULATOR_DEVICE" | tr -d .)
    [ -z "${VORTAK_SUITE_DEVICES:-}" ] ||
        echo "$SIMULATOR_DEVICE $SIMULATOR_MADE" >>"$VORTAK_SUITE_DEVICES"
    rm -f "$simulator_path_file"
}

stop_simulator() {
    [ -n "${SIMULATOR_PID:-}" ] && kill "$SIMULATOR_PID" 2>/dev/null && wait "$SIMULATOR_PID" 2>/dev/null
    SIMULATOR_PID=""
    # Its device is gone with it, its number free for any program.
    [ -z "${VORTAK_SUITE_DEVICES:-}" ] || [ -z "${SIMULATOR_MADE:-}" ] ||
        echo "$SIMULATOR_DEVICE $SIMULATOR_MADE $(date +%s%N)" >>"$VORTAK_SUITE_DEVICES"
    SIMULATOR_MADE=""
    [ -n "${VORTAK_RECORD_FOLDER:-}" ] && rm -rf "$VORTAK_RECORD_FOLDER"
    VORTAK_RECORD_FOLDER=""
}

# Points every COM port the program may open at the simulator or at nothing,
# so that no real serial port of the machine is touched. With a board of the
# user's (map_ports_away_from_the_machine <device>), COM1 and COM2, which the
# window opens at start, are that board: when it does not open, the window's
# boxes name it and its reason, not a path the user never gave.
map_ports_away_from_the_machine() {
    export VORTAK_COM1="${1:-$SIMULATOR_DEVICE}"
    export VORTAK_COM2="${1:-/nonexistent/vortak-com2}"
    for n in 3 4 10; do
        export VORTAK_COM$n=/nonexistent/vortak-com$n
    done
}
