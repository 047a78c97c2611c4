#!/bin/sh
# cmake --install into a prefix a user may write, as README's Install says:
# everything lands under the prefix, the service unit too, and the unit runs
# the vortak-scpi installed beside it. Under the /usr prefix of the package
# the unit goes to Debian 12's /lib/systemd/system and runs /usr/bin's.
#   tests/install_prefix_test.sh <build dir>
set -eu
build=$1
work="$build/install-prefix-test"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1" >&2
    exit 1
}
unit=lib/systemd/system/vortak-scpi@.service

# A prefix of the user's own.
prefix="$work/home/.local"
cmake --install "$build" --prefix "$prefix" >"$work.log" 2>&1 || {
    cat "$work.log" >&2
    rm -f "$work.log"
    fail "cmake --install --prefix $prefix failed"
}
outside=$(grep '^-- \(Installing\|Up-to-date\): ' "$work.log" | sed 's/^-- [^:]*: //' |
    grep -v "^$prefix/" || true)
rm -f "$work.log"
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
[ -f "$prefix/$unit" ] || fail "no service unit in $prefix/$unit"
program=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$prefix/$unit")
[ "$program" = "$prefix/bin/vortak-scpi" ] || fail "the unit runs \"$program\", not $prefix/bin/vortak-scpi"
[ -x "$program" ] || fail "the unit's program $program is not installed"
# vortak-cli finds its commands where they were installed beside it.
"$prefix/bin/vortak-cli" plan 8000 >/dev/null || fail "the installed vortak-cli cannot run plan"

# The package's prefix, into a staging folder as the package build does.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr >/dev/null
[ -f "$work/staged/$unit" ] || fail "with the /usr prefix no service unit in /$unit"
program=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$work/staged/$unit")
[ "$program" = /usr/bin/vortak-scpi ] || fail "with the /usr prefix the unit runs \"$program\""
[ -x "$work/staged$program" ] || fail "with the /usr prefix $program is not installed"
"$work/staged/usr/bin/vortak-cli" plan 8000 >/dev/null ||
    fail "with the /usr prefix the installed vortak-cli cannot run plan"
# The rest of the unit is as written, the placeholder the only change.
sed 's|@vortak_scpi_program@|/usr/bin/vortak-scpi|' "$(dirname "$0")/../data/systemd/vortak-scpi@.service" |
    cmp -s - "$work/staged/$unit" || fail "the installed unit differs from data/systemd/vortak-scpi@.service beyond its program"
echo "installed under $prefix with the unit running its vortak-scpi, and under /usr as the package does"
