#!/bin/sh
# Installs what is missing, then builds and runs every test three times: as
# released (warnings as errors; then every benchmark briefly, bench/quick.sh,
# no timing judged), the same build again in a German locale
# (where printf would write a decimal comma), and under the address and
# undefined-behaviour sanitizers. Then runs each fuzz target for a bounded
# time (VORTAK_FUZZ_SECONDS, default 30), checks the desktop files and the
# Debian package (installing and removing the package only in CI; see
# tools/check-package.sh), and last builds the Windows programs and their
# installer and tests them under Wine (tools/windows/test-wine.sh).
# A stage that fails does not stop the ones after it; the run ends with one
# line per stage (passed, skipped and why, needs root with the command, or
# failed), and fails if any did.
# Without root (and without sudo), when packages are missing, it stops at
# once and says what to run as root.
set -eu
cd "$(dirname "$0")/.."
. tools/lib/as_root.sh
if ! can_be_root && ! missing=$(tools/install-deps.sh --check); then
    echo "test.sh: the tests need packages that are not installed, and only root can install them:"
    echo "$missing"
    echo "then run tools/test.sh again"
    exit 1
fi

# Every number written and read stays the same under a comma locale. The
# locale is made into the build folder, so that no root is needed.
# A locale left by a run that failed is not trusted: one that does not give
# the decimal comma is made again.
german_locale_tests() {
    locales="$PWD/build/locale"
    if ! decimal_comma "$locales"; then
        rm -rf "$locales"
        mkdir -p "$locales"
        localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || true # warnings end it with 1
        decimal_comma "$locales" || {
            rm -rf "$locales"
            echo "test.sh: the de_DE.UTF-8 locale could not be made (localedef above)" >&2
            return 1
        }
    fi
    LOCPATH="$locales" LC_ALL=de_DE.UTF-8 ctest --preset default
}
# The benchmarks start Qt programs; without a session's runtime folder Qt
# would make one in /tmp and leave it there.
benchmarks() {
    [ -z "${XDG_RUNTIME_DIR:-}" ] || { bench/quick.sh; return; }
    runtime=$(mktemp -d)
    XDG_RUNTIME_DIR=$runtime bench/quick.sh || { status=$?; rm -rf "$runtime"; return $status; }
    rm -rf "$runtime"
}
decimal_comma() {
    [ "$(LOCPATH="$1" LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" = "," ]
}

# The release tests, and where a user who is not root ran them, those that
# skipped as they act as another user: root runs them on a copy of the suite.
release_tests() {
    cmake --workflow --preset default || return # the stage runs where set -e does not hold
    [ "$(id -u)" -ne 0 ] || return 0
    log=build/default/Testing/Temporary/LastTest.log
    count=$(grep -c "^needs root" "$log" 2>/dev/null || true)
    [ "${count:-0}" -eq 0 ] || echo "test.sh: SKIPPED: $count tests that act as another user, which needs root"
}

summary=$(mktemp)
output=$(mktemp)
as_root_lines=$(mktemp)
trap 'rm -f "$summary" "$output" "$output.status" "$as_root_lines"' EXIT
failed=0
# Runs one stage, its output shown as it comes, and notes how it ended. A
# stage that says "SKIPPED: <why>" and succeeds counts as skipped; one whose
# why is that it needs root, where the user is not root, is noted with the
# command that root runs for it, which the end repeats as a line to run.
#   stage <name> <what root runs for it, or -> <command> [arguments]
stage() {
    name=$1
    as_root_command=$2
    shift 2
    echo "== test.sh: $name"
    { "$@" 2>&1 && echo 0 >"$output.status" || echo $? >"$output.status"; } | tee "$output"
    status=$(cat "$output.status")
    skipped=$(sed -n 's/.*SKIPPED: //p' "$output" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        printf '  %-34s FAILED (exit status %s)\n' "$name" "$status" >>"$summary"
        failed=$((failed + 1))
    elif [ -n "$skipped" ] && [ "$as_root_command" != - ] && [ "$(id -u)" -ne 0 ] &&
        echo "$skipped" | grep -q "needs root"; then
        printf '  %-34s needs root: %s; run %s as root\n' "$name" "$skipped" "$as_root_command" >>"$summary"
        echo "    $(AS_ROOT_INSTEAD="cd $PWD && $as_root_command" su_line)" >>"$as_root_lines"
    elif [ -n "$skipped" ]; then
        printf '  %-34s skipped: %s\n' "$name" "$skipped" >>"$summary"
    else
        printf '  %-34s passed\n' "$name" >>"$summary"
    fi
}

stage "packages (tools/install-deps.sh)" - tools/install-deps.sh
stage "release build and tests" "tools/suite-as-user.sh root" release_tests
stage "benchmarks, briefly (bench/quick.sh)" - benchmarks
stage "tests in a German locale" - german_locale_tests
stage "sanitizer build and tests" - cmake --workflow --preset asan
stage "fuzzing" - tools/fuzz.sh "${VORTAK_FUZZ_SECONDS:-30}"
stage "desktop files and Debian package" - tools/check-package.sh
stage "Windows build and Wine" tools/windows/test-wine.sh tools/windows/test-wine.sh

echo "== test.sh: each stage"
cat "$summary"
if [ -s "$as_root_lines" ]; then
    echo "the stages that need root run as root with"
    cat "$as_root_lines"
fi
[ $failed -eq 0 ]
