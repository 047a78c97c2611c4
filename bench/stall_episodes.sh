#!/bin/sh
# Randomized episodes of frames on stalled, paused and signalled lines, and on
# a line as slow as a UART whose sender is stopped while a frame's first byte
# goes out, against
# the board simulator, read as the time-out firmware and as a plain one: at
# least 5000 frames under each. Prints, per reading, the frames asked for and
# acted on, the garbage applies and stores (frames of a word nobody asked
# for), the episodes that ended on the latest word, and how long one click
# held the window on a stalled line. A benchmark, not a test: it takes a few
# minutes.
#   bench/stall_episodes.sh [build dir, default build/default] [frames per reading]
# With VORTAK_BENCH_QUICK set, 20 frames per reading by default: a check that
# it runs.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/default}
# The records of the frames cut short go into a folder of the benchmark's own.
VORTAK_RECORD_FOLDER=$(mktemp -d "${TMPDIR:-/tmp}/vortak-records.XXXXXX")
export VORTAK_RECORD_FOLDER
trap 'rm -rf "$VORTAK_RECORD_FOLDER"' EXIT
"$build/bench/stall_episodes" "$build/tools/simulator/vortak-sim" "$build/cli/vortak-cli" \
    "${2:-$([ -n "${VORTAK_BENCH_QUICK:-}" ] && echo 20 || echo 5000)}"
