#!/bin/sh
# Installs the Debian packages of the groups named, when any of them is
# missing. Idempotent and non-interactive; uses sudo when not run as root,
# and where there is none says to run it as root (su -c).
#   tools/install-deps.sh [group ...]    every group when none is named
# Groups:
#   run       building the window and the board simulator, and running them
#   headless  the window under Xvfb with a screenshot, where there is no display
#   test      the tests and checks of tools/test.sh: sanitizers, fuzzing, the
#             Windows build and Wine, accessibility and Orca, the package and
#             lintian, the benchmarks (hyperfine)
set -eu
cd "$(dirname "$0")/.."

run="cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev"
headless="xvfb xauth xdotool imagemagick dbus-daemon at-spi2-core python3-pyatspi
  gir1.2-atspi-2.0"
test="$run $headless libgtest-dev libgmock-dev libbenchmark-dev qt6-qpa-plugins python3
  xclip clang-14 libclang-rt-14-dev g++-mingw-w64-x86-64-posix
  desktop-file-utils appstream lintian dpkg-dev file man-db x11-utils
  hyperfine jq pkg-config locales libxcb1-dev nsis wine wine64
  python3-pyvisa python3-pyvisa-py orca espeak-ng gnome-menus lxmenu-data libgarcon-common"

[ $# -gt 0 ] || set -- run headless test
packages=""
for group in "$@"; do
    case "$group" in
    run) packages="$packages $run" ;;
    headless) packages="$packages $headless" ;;
    test) packages="$packages $test" ;;
    *)
        echo "install-deps.sh: no group \"$group\" (run, headless, test)" >&2
        exit 2
        ;;
    esac
done

missing=""
for package in $(echo "$packages" | tr ' ' '\n' | sort -u); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
. tools/lib/as_root.sh
AS_ROOT_INSTEAD="$(pwd)/tools/install-deps.sh $*"
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
# shellcheck disable=SC2086 # the package list is meant to split into words
as_root apt-get install -y -qq $missing
