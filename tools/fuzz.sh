#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# starting from the seed corpora in tests/fuzz/corpus (which stay as they are).
#   tools/fuzz.sh [seconds per target, default 30]
# Prints the executions of each target; exits non-zero on any finding, and
# leaves the input that found it in build/fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
for target in typed_number port_description frame_reader scpi_message; do
    corpus=$(mktemp -d)
    log=build/fuzz/fuzz_$target.log
    if ! build/fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        cat "$log" >&2
        echo "fuzz_$target: found a fault; the input is in $findings/" >&2
        rm -rf "$corpus"
        exit 1
    fi
    rm -rf "$corpus"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: $runs executions in $seconds s, no finding"
done
