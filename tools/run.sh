#!/bin/sh
# Installs what is missing, builds Vortak and starts it.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vortak
exec build/default/app/vortak
