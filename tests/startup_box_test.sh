#!/bin/sh
# A start-up box on a virtual display, as tools/run.sh meets it without a
# display: the screenshot script prints the window's own reason for the board
# first, saves the box's picture, prints its text and ends with status 3
# instead of waiting for a window that never comes.
#   tests/startup_box_test.sh <build dir>
set -eu
tools=$(cd "$(dirname "$0")/../tools" && pwd)
picture=$(mktemp --suffix=.png)
printed=$(mktemp)
trap 'rm -f "$picture" "$printed"' EXIT
status=0
VORTAK_BOARD=/nonexistent/vortak-board timeout 60 "$tools/screenshot.sh" "$1" "$picture" \
    >"$printed" 2>&1 || status=$?
fail() {
    echo "$1; the script printed:" >&2
    cat "$printed" >&2
    exit 1
}
[ $status -eq 3 ] || fail "the script ended with $status, not 3"
grep -q "^  COM2 Error$" "$printed" || fail "the box's text was not printed"
# The board's own reason comes first, and the board named is the only path
# given as a cause: COM2, which the window tries next, is the same board.
[ "$(grep -m 1 -n "" "$printed" | cut -d : -f 2-)" = "vortak: COM1 (/nonexistent/vortak-board): no such device" ] ||
    fail "the window's own reason for the board was not printed first"
grep -q "^  COM2 (/nonexistent/vortak-board): no such device$" "$printed" ||
    fail "the box's reason was not printed"
! grep -v -e "^picture of the box saved to " "$printed" | grep "/" | grep -v -q "/nonexistent/vortak-board" ||
    fail "a path the board was not given is named"
[ "$(identify -format '%w' "$picture")" -gt 300 ] || fail "no picture of the box"
echo "the start-up box was saved and its text printed"
