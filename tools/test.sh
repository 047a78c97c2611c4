#!/bin/sh
# Installs what is missing, then builds and runs every test twice: once as
# released (warnings as errors) and once under the address and
# undefined-behaviour sanitizers. Then runs each fuzz target for a bounded
# time (VORTAK_FUZZ_SECONDS, default 30), checks the desktop files and the
# Debian package (installing and removing the package only in CI; see
# tools/check-package.sh), and last builds the Windows programs and their
# installer and tests them under Wine (tools/windows/test-wine.sh).
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --workflow --preset default
cmake --workflow --preset asan
tools/fuzz.sh "${VORTAK_FUZZ_SECONDS:-30}"
tools/check-package.sh
tools/windows/test-wine.sh
