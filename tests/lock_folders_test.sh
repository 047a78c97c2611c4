#!/bin/sh
# The suite leaves no lock and no frame record behind. Run first, it notes
# the locks and records that are there already and starts the list of the
# suite's devices (tests/suite_devices.h, tools/lib/simulator.sh add to it,
# each use of a device with the times the suite held it); run last, it names
# each lock or record of those devices that came since, was written while the
# suite held the device, and is stale: a lock whose process is gone, a record
# of a pseudo-terminal that is gone. A suite beside this one has devices of
# its own, and the numbers of pseudo-terminals go round: what another program
# left on a number the suite used before or after it is not the suite's.
# The suite's tests keep their temporary files in <temporary folder>
# (TMPDIR): run first, it makes it anew, whatever a suite cut short left
# there; run last, it names what is left in it, but for the runtime folders
# Qt makes there for a user without a session (runtime-root).
#   tests/lock_folders_test.sh before|after <state file> <device list> <temporary folder>
set -eu
state=$2
devices=$3
temporary=$4

# One line per lock or record: its path, its i-node and its time. Those of
# the devices listed, or with "all", every one there is.
entries() {
    if [ "$1" = all ]; then
        for folder in /var/lock /run/lock /run/vortak /tmp; do
            ls -d "$folder"/LCK..* "$folder"/vortak-frame.* 2>/dev/null || true
        done
    else
        cut -d ' ' -f 1 "$devices" | sort -u | while read -r device; do
            number=${device##*/}
            echo "/var/lock/LCK..$(echo "${device#/dev/}" | tr / _)"
            for folder in /run/vortak /var/lock /run/lock /tmp; do
                echo "$folder/vortak-frame.136.$number"
            done
        done
    fi | while read -r file; do
        [ -f "$file" ] && echo "$(readlink -f "$file") $(stat -c '%i %Y' "$file" 2>/dev/null)"
    done | sort -u
}

# The device whose lock or record is at the path.
device_of() {
    case "${1##*/}" in
    LCK..*) name=${1##*/LCK..}; echo "/dev/$(echo "$name" | tr _ /)" ;;
    vortak-frame.136.*) echo "/dev/pts/${1##*.}" ;;
    esac
}

# Whether the suite held the device when the file at the path was last
# written: its time (ns) lies within a use of the device in the list, from
# its making to its release, or to now where it was not seen released. A
# device noted without times counts as held all along.
written_while_held() {
    written=$(stat -c %.9Y "$1" 2>/dev/null | tr -d .)
    [ -n "$written" ] || return 1 # gone meanwhile
    device=$(device_of "$1")
    grep "^$device\( \|\$\)" "$devices" | while read -r _ made released; do
        made=${made:-0}
        if [ -z "$released" ]; then
            grep -q "^$device $made [0-9]" "$devices" && continue # seen released
            released=$written
        fi
        if [ "$made" -le "$written" ] && [ "$written" -le "$released" ]; then
            echo held
            break
        fi
    done | grep -q held
}

# Why the lock or record at the path is stale, or nothing. A lock still
# empty is one a program is writing.
staleness() {
    case "${1##*/}" in
    LCK..*)
        pid=$(head -n 1 "$1" 2>/dev/null | tr -cd 0-9)
        [ -z "$pid" ] || [ -d "/proc/$pid" ] || echo "its process $pid is gone"
        ;;
    vortak-frame.136.*) # a record of a pseudo-terminal
        [ -e "/dev/pts/${1##*.}" ] || echo "/dev/pts/${1##*.} is gone"
        ;;
    esac
}

if [ "$1" = before ]; then
    entries all >"$state"
    : >"$devices"
    rm -rf "$temporary"
    # Tests that act as another user make files there too, as in /tmp.
    mkdir -m 1777 "$temporary"
    exit 0
fi
[ -f "$state" ] || { echo "no note of the locks and records before the suite: $state" >&2; exit 1; }
touch "$devices"
left=0
for path in $(entries listed | grep -v -x -F -f "$state" | cut -d ' ' -f 1); do
    why=$(staleness "$path")
    [ -n "$why" ] && [ -f "$path" ] && written_while_held "$path" || continue
    echo "left behind: $path ($why):" >&2
    sed 's/^/    /' "$path" >&2
    left=$((left + 1))
done
echo "$(cut -d ' ' -f 1 "$devices" | sort -u | wc -l) devices of the suite looked at"
rm -f "$state" "$devices"
for file in $(find "$temporary" -mindepth 1 -maxdepth 1 ! -name 'runtime-*' 2>/dev/null); do
    echo "left behind: $(ls -ld "$file")" >&2
    left=$((left + 1))
done
rm -rf "$temporary"
[ $left -eq 0 ] || exit 1
echo "no lock or frame record of theirs left behind, and no temporary file"
