#!/bin/sh
# Installs what is missing, then builds and runs every test three times: as
# released (warnings as errors), the same build again in a German locale
# (where printf would write a decimal comma), and under the address and
# undefined-behaviour sanitizers. Then runs each fuzz target for a bounded
# time (VORTAK_FUZZ_SECONDS, default 30), checks the desktop files and the
# Debian package (installing and removing the package only in CI; see
# tools/check-package.sh), and last builds the Windows programs and their
# installer and tests them under Wine (tools/windows/test-wine.sh).
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --workflow --preset default
# Every number written and read stays the same under a comma locale. The
# locale is made into the build folder, so that no root is needed.
locales="$PWD/build/locale"
mkdir -p "$locales"
[ -d "$locales/de_DE.UTF-8" ] || localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
[ "$(LOCPATH="$locales" LC_ALL=de_DE.UTF-8 locale decimal_point)" = "," ] || {
    echo "test.sh: the de_DE.UTF-8 locale could not be made" >&2
    exit 1
}
LOCPATH="$locales" LC_ALL=de_DE.UTF-8 ctest --preset default
cmake --workflow --preset asan
tools/fuzz.sh "${VORTAK_FUZZ_SECONDS:-30}"
tools/check-package.sh
tools/windows/test-wine.sh
