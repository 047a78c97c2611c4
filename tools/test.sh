#!/bin/sh
# Installs what is missing, then builds and runs every test three times: as
# released (warnings as errors), the same build again in a German locale
# (where printf would write a decimal comma), and under the address and
# undefined-behaviour sanitizers. Then runs each fuzz target for a bounded
# time (VORTAK_FUZZ_SECONDS, default 30), checks the desktop files and the
# Debian package (installing and removing the package only in CI; see
# tools/check-package.sh), and last builds the Windows programs and their
# installer and tests them under Wine (tools/windows/test-wine.sh).
# A stage that fails does not stop the ones after it; the run ends with one
# line per stage (passed, skipped and why, or failed), and fails if any did.
set -eu
cd "$(dirname "$0")/.."

# Every number written and read stays the same under a comma locale. The
# locale is made into the build folder, so that no root is needed.
german_locale_tests() {
    locales="$PWD/build/locale"
    mkdir -p "$locales"
    [ -d "$locales/de_DE.UTF-8" ] || localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
    [ "$(LOCPATH="$locales" LC_ALL=de_DE.UTF-8 locale decimal_point)" = "," ] || {
        echo "test.sh: the de_DE.UTF-8 locale could not be made" >&2
        return 1
    }
    LOCPATH="$locales" LC_ALL=de_DE.UTF-8 ctest --preset default
}

summary=$(mktemp)
output=$(mktemp)
trap 'rm -f "$summary" "$output" "$output.status"' EXIT
failed=0
# Runs one stage, its output shown as it comes, and notes how it ended. A
# stage that says "SKIPPED: <why>" and succeeds counts as skipped.
stage() {
    name=$1
    shift
    echo "== test.sh: $name"
    { "$@" 2>&1 && echo 0 >"$output.status" || echo $? >"$output.status"; } | tee "$output"
    status=$(cat "$output.status")
    skipped=$(sed -n 's/.*SKIPPED: //p' "$output" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        printf '  %-34s FAILED (exit status %s)\n' "$name" "$status" >>"$summary"
        failed=$((failed + 1))
    elif [ -n "$skipped" ]; then
        printf '  %-34s skipped: %s\n' "$name" "$skipped" >>"$summary"
    else
        printf '  %-34s passed\n' "$name" >>"$summary"
    fi
}

stage "packages (tools/install-deps.sh)" tools/install-deps.sh
stage "release build and tests" cmake --workflow --preset default
stage "tests in a German locale" german_locale_tests
stage "sanitizer build and tests" cmake --workflow --preset asan
stage "fuzzing" tools/fuzz.sh "${VORTAK_FUZZ_SECONDS:-30}"
stage "desktop files and Debian package" tools/check-package.sh
stage "Windows build and Wine" tools/windows/test-wine.sh

echo "== test.sh: each stage"
cat "$summary"
[ $failed -eq 0 ]
