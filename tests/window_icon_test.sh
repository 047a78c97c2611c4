#!/bin/sh
# The real program's window carries the icon of its PNG pictures, pixel for
# pixel, in the sizes a window list and a task switcher take.
#   tests/window_icon_test.sh <build dir> <icons folder>
set -eu
if [ -z "${VORTAK_IN_DISPLAY:-}" ]; then
    VORTAK_IN_DISPLAY=1 exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
        "$0" "$@"
fi
build=$1
icons=$2
tools=$(cd "$(dirname "$0")/../tools" && pwd)
. "$tools/lib/simulator.sh"
. "$tools/lib/await.sh"
expected=$(mktemp)
shown=$(mktemp)
program_pid=""
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid"
    stop_simulator
    rm -f "$expected" "$shown"
}
trap finish EXIT

start_simulator "$build/tools/simulator/vortak-sim" /dev/null
map_ports_away_from_the_machine
"$build/app/vortak" 2>/dev/null &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ICS307-2$' | head -n 1)

"$build/tests/icon_property" "$icons"/16x16/apps/org.vortak.Vortak.png \
    "$icons"/32x32/apps/org.vortak.Vortak.png "$icons"/48x48/apps/org.vortak.Vortak.png \
    "$icons"/128x128/apps/org.vortak.Vortak.png >"$expected"
# The icon is set once the window's first picture is painted.
icon_set() {
    xprop -id "$window" -f _NET_WM_ICON 32x ' = $0+\n' _NET_WM_ICON >"$shown"
    grep -q '^_NET_WM_ICON(CARDINAL) = ' "$shown"
}
await icon_set || { echo "the window got no icon" >&2; exit 1; }
cmp -s "$expected" "$shown" || {
    echo "the window's icon is not its PNG pictures: it begins" >&2
    head -c 300 "$shown" >&2
    echo >&2
    exit 1
}
