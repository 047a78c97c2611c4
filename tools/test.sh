#!/bin/sh
# Installs what is missing, then builds and runs every test twice: once as
# released (warnings as errors) and once under the address and
# undefined-behaviour sanitizers.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --workflow --preset default
cmake --workflow --preset asan
