#!/bin/sh
# vortak-cli's speed beside its references, side by side in one run, on a
# pseudo-terminal of the board simulator:
#   --version           against a C program that exits at once: the
#                       program's own start, before any command loads Qt;
#   plan --all --json   against the same program's --version, and its output (table, CSV and JSON)
#                       byte for byte against a known-good vortak-cli's
#                       (VORTAK_BENCH_REFERENCE, e.g. the last release's
#                       build), or without one against
#                       bench/data/plan-all-before.json.gz, its JSON made by
#                       the build before the rows were written in one buffer;
#   plan --precise      for every grid frequency the chip reaches (2760 to
#                       100000 kHz) and 1000 random ones, in one run;
#   set                 against bench/reference_set.c, the same line settings,
#                       bytes, drains and 2 ms pauses in plain C.
# Uses hyperfine and jq (Debian's packages of those names).
#   bench/cli_speed.sh [build dir, default build/default]
# With VORTAK_BENCH_QUICK set, each command runs twice: a check that the
# script runs and its reference holds, with no figure worth reading.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/default}
cli=$build/cli/vortak-cli
for tool in hyperfine jq; do
    command -v $tool >/dev/null || { echo "needs $tool: apt-get install $tool" >&2; exit 2; }
done
. tools/lib/simulator.sh
work=$(mktemp -d)
reference=$work/reference_set
cc -O2 -o "$reference" bench/reference_set.c
exits=$work/exits_at_once
printf 'int main(void) { return 0; }\n' | cc -O2 -x c -o "$exits" -
start_simulator "$build/tools/simulator/vortak-sim" /dev/null
trap 'stop_simulator; rm -rf "$work"' EXIT

if [ -n "${VORTAK_BENCH_QUICK:-}" ]; then
    runs() { echo "--warmup 0 --runs 2"; }
else
    runs() { echo "--warmup $1 --runs $2"; }
fi

# The mean of command $2 (0-based) in hyperfine's results $1, in ms.
mean_ms() { jq -r ".results[$2].mean * 1000" "$1"; }
ratio() { jq -r "(.results[$3].mean / .results[$2].mean * 100 | round) / 100" "$1"; }

echo "== --version beside a C program that exits at once"
hyperfine -N $(runs 20 200) --output=pipe --export-json "$work/version.json" "$exits" "$cli --version"
echo "--version takes $(jq -r '((.results[1].mean - .results[0].mean) * 1000 * 100 | round) / 100' "$work/version.json") ms more than the C program (goal 1.5)"

echo "== plan --all --json beside --version"
# The output, in each format, against the known-good one.
same_plans() {
    for format in "" --csv --json; do
        "$cli" plan --all $format >"$work/plan" || return 1
        if [ -n "${VORTAK_BENCH_REFERENCE:-}" ]; then
            "$VORTAK_BENCH_REFERENCE" plan --all $format >"$work/before" || return 1
        elif [ "$format" = --json ]; then
            gunzip -c bench/data/plan-all-before.json.gz >"$work/before"
        else
            continue
        fi
        cmp -s "$work/plan" "$work/before" || return 1
    done
}
known_good=${VORTAK_BENCH_REFERENCE:-bench/data/plan-all-before.json.gz}
if same_plans; then
    echo "output: byte-identical to $known_good"
else
    echo "output: DIFFERS from $known_good" >&2
    exit 1
fi
hyperfine -N $(runs 5 40) --output=pipe --export-json "$work/plan.json" \
    "$cli --version" "$cli plan --all --json"
echo "plan --all --json takes $(jq -r '((.results[1].mean - .results[0].mean) * 1000 * 10 | round) / 10' "$work/plan.json") ms more than --version (goal 5)"

echo "== plan --precise: grid and random frequencies in one run"
awk 'BEGIN { for (k = 2760; k <= 100000; k += 20) print k;
             srand(1); for (i = 0; i < 1000; ++i) printf "%.3f\n", 2750 + rand() * 97250 }' \
    >"$work/requests"
echo "$(wc -l <"$work/requests") frequencies"
hyperfine -N $(runs 2 10) --output=pipe --export-json "$work/precise.json" \
    "$cli plan --precise --json $(tr '\n' ' ' <"$work/requests")" --command-name "plan --precise"
echo "plan --precise over them takes $(mean_ms "$work/precise.json" 0 | cut -c1-6) ms (limit 2000)"

echo "== set beside the plain C reference"
hyperfine -N $(runs 5 100) --export-json "$work/set.json" \
    "$reference $SIMULATOR_DEVICE" \
    "$cli set 15020 --port $SIMULATOR_DEVICE"
echo "set takes $(ratio "$work/set.json" 0 1) x the plain C reference (limit 2)"
