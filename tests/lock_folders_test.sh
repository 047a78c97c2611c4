#!/bin/sh
# The suite leaves no lock and no frame record behind. Run first, it notes
# the locks and records that are there already and starts the list of the
# suite's devices (tests/suite_devices.h, tools/lib/simulator.sh add to it);
# run last, it names each lock or record of those devices that came since and
# is stale: a lock whose process is gone, a record of a pseudo-terminal that
# is gone. A suite beside this one has devices of its own. The suite's tests
# keep their temporary files in <temporary folder> (TMPDIR): run first, it
# makes it anew, whatever a suite cut short left there; run last, it names
# what is left in it, but for the runtime folders Qt makes there for a user
# without a session (runtime-root).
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
        sort -u "$devices" | while read -r device; do
            number=${device##*/}
            echo "/var/lock/LCK..$(echo "${device#/dev/}" | tr / _)"
            for folder in /run/vortak /var/lock /run/lock /tmp; do
                echo "$folder/vortak-frame.136.$number"
            done
        done
    fi | while read -r file; do
        [ -f "$file" ] && echo "$(readlink -f "$file") $(stat -c '%i %Y' "$file")"
    done | sort -u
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
    [ -n "$why" ] && [ -f "$path" ] || continue
    echo "left behind: $path ($why):" >&2
    sed 's/^/    /' "$path" >&2
    left=$((left + 1))
done
echo "$(sort -u "$devices" | wc -l) devices of the suite looked at"
rm -f "$state" "$devices"
for file in $(find "$temporary" -mindepth 1 -maxdepth 1 ! -name 'runtime-*' 2>/dev/null); do
    echo "left behind: $(ls -ld "$file")" >&2
    left=$((left + 1))
done
rm -rf "$temporary"
[ $left -eq 0 ] || exit 1
echo "no lock or frame record of theirs left behind, and no temporary file"
