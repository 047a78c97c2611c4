#!/bin/sh
# Runs copies of the test suite side by side, as several people (or a busy
# CI machine) do, a number of rounds, and reports every test that failed.
# Not part of CI: it takes long. Builds build/default first when needed.
#   tools/suite-side-by-side.sh [rounds, default 20]
# Environment:
#   VORTAK_COPIES  suites side by side (default 4)
#   VORTAK_JOBS    tests each suite runs at once (default 2)
#   VORTAK_CPUS    the processors all of it runs on, as taskset takes them
#                  (default 0,1: a 2-core machine, loaded by the suites)
# Each copy is the build folder and the sources copied (tools/lib/suite_copy.sh),
# so that the copies share no output. Exits 1 when any test failed.
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-20}
copies=${VORTAK_COPIES:-4}
jobs=${VORTAK_JOBS:-2}
cpus=${VORTAK_CPUS:-0,1}
build=$(pwd)/build/default

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/vortak-side-by-side.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

. tools/lib/suite_copy.sh
copy=1
while [ $copy -le "$copies" ]; do
    copy_suite "$build" "$(pwd)" "$work/copy$copy"
    copy=$((copy + 1))
done

failed_runs=0
round=1
while [ "$round" -le "$rounds" ]; do
    started=$(date +%s)
    copy=1
    while [ $copy -le "$copies" ]; do
        taskset -c "$cpus" ctest --test-dir "$work/copy$copy/build" -j "$jobs" --timeout 300 \
            --output-on-failure >"$work/round$round.copy$copy.log" 2>&1 &
        copy=$((copy + 1))
    done
    wait || true
    copy=1
    while [ $copy -le "$copies" ]; do
        log=$work/round$round.copy$copy.log
        if ! grep -q "100% tests passed" "$log"; then
            failed_runs=$((failed_runs + 1))
            echo "round $round, copy $copy:"
            sed -n '/tests failed out of/,$p' "$log" | grep -E '^\s+[0-9]+ - ' || tail -5 "$log"
            cp "$log" "${TMPDIR:-/tmp}/vortak-side-by-side-round$round-copy$copy.log"
            echo "  (its log: ${TMPDIR:-/tmp}/vortak-side-by-side-round$round-copy$copy.log)"
        fi
        copy=$((copy + 1))
    done
    echo "round $round of $rounds: $(($(date +%s) - started)) s, $failed_runs failed runs so far"
    round=$((round + 1))
done
echo "$((rounds * copies)) runs ($copies suites side by side, $jobs tests each at once, on" \
    "processors $cpus), $failed_runs with a failure"
[ "$failed_runs" -eq 0 ]
