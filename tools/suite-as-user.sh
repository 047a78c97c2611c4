#!/bin/sh
# Runs the test suite as an ordinary user, as root may: a copy of build/default
# and of the sources (tools/lib/suite_copy.sh) is given to the user, and ctest
# runs there under setpriv with no groups. Builds build/default first when
# needed. Not part of CI.
#   tools/suite-as-user.sh [user, default nobody] [ctest arguments]
# With the user root, the copy runs as root: the tests that act as another
# user, which a user's own run skips, run in a copy of that user's build, so
# root leaves nothing of its own in it (its owner builds it, not root).
set -eu
cd "$(dirname "$0")/.."
user=${1:-nobody}
[ $# -gt 0 ] && shift
[ "$(id -u)" -eq 0 ] || { echo "suite-as-user.sh: run it as root" >&2; exit 2; }
owner=$(stat -c %u build/default/CMakeCache.txt 2>/dev/null || echo 0)
if [ "$owner" -eq 0 ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vortak-as-$user.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
. tools/lib/suite_copy.sh
copy_suite "$(pwd)/build/default" "$(pwd)" "$work/suite"
if [ "$user" = root ]; then
    cd "$work"
    exec_as_user() { "$@"; }
else
    chown -R "$user" "$work"
    chmod 755 "$work"
    group=$(id -gn "$user")
    cd "$work"
    exec_as_user() {
        setpriv --reuid="$user" --regid="$group" --clear-groups -- env HOME="$work" XDG_RUNTIME_DIR= "$@"
    }
fi
exec_as_user ctest --test-dir "$work/suite/build" --timeout 300 --output-on-failure "$@"
