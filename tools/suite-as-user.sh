#!/bin/sh
# Runs the test suite as an ordinary user, as root may: a copy of build/default
# and of the sources (tools/lib/suite_copy.sh) is given to the user, and ctest
# runs there under setpriv with no groups. Builds build/default first when
# needed. Not part of CI.
#   tools/suite-as-user.sh [user, default nobody] [ctest arguments]
set -eu
cd "$(dirname "$0")/.."
user=${1:-nobody}
[ $# -gt 0 ] && shift
[ "$(id -u)" -eq 0 ] || { echo "suite-as-user.sh: run it as root" >&2; exit 2; }
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/vortak-as-$user.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
. tools/lib/suite_copy.sh
copy_suite "$(pwd)/build/default" "$(pwd)" "$work/suite"
chown -R "$user" "$work"
chmod 755 "$work"
group=$(id -gn "$user")
cd "$work"
setpriv --reuid="$user" --regid="$group" --clear-groups -- \
    env HOME="$work" XDG_RUNTIME_DIR= ctest --test-dir "$work/suite/build" --timeout 300 \
    --output-on-failure "$@"
