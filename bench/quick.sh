#!/bin/sh
# Runs every benchmark script of bench/ briefly (VORTAK_BENCH_QUICK), so that
# one that no longer runs, or whose reference no longer holds, fails at once.
# No timing is judged. CI's benchmark stage.
#   bench/quick.sh [build dir, default build/default]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/default}
VORTAK_BENCH_QUICK=1
export VORTAK_BENCH_QUICK
# Without a session's runtime folder (CI), Qt would make one in /tmp and leave it.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
failed=""
for script in bench/*.sh bench/*.py; do
    [ "$script" != bench/quick.sh ] || continue
    echo "== bench/quick.sh: $script"
    started=$(date +%s)
    "$script" "$build" || failed="$failed $script"
    echo "== bench/quick.sh: $script took $(($(date +%s) - started)) s"
done
if [ -n "$failed" ]; then
    echo "bench/quick.sh: FAILED:$failed" >&2
    exit 1
fi
echo "bench/quick.sh: every benchmark ran"
