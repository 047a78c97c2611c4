#!/bin/sh
# vortak-cli's speed beside its references, on a pseudo-terminal of the board
# simulator: "set" from start to exit against bench/reference_set.c (the same
# line settings, bytes, drains and 2 ms pauses in plain C), and
# "plan --all --json". Uses hyperfine (Debian's package of that name).
#   bench/cli_speed.sh [build dir, default build/default]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/default}
command -v hyperfine >/dev/null || { echo "needs hyperfine: apt-get install hyperfine" >&2; exit 2; }
. tools/lib/simulator.sh
reference=$build/bench/reference_set
cc -O2 -o "$reference" bench/reference_set.c
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
trap stop_simulator EXIT
hyperfine -N --warmup 5 --runs 100 \
    "$reference $SIMULATOR_DEVICE" \
    "$build/cli/vortak-cli set 15020 --port $SIMULATOR_DEVICE"
hyperfine -N --warmup 2 --runs 20 --output=pipe "$build/cli/vortak-cli plan --all --json"
