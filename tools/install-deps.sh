#!/bin/sh
# Installs the Debian packages of the groups named, when any of them is
# missing, and first says how many packages that brings and their size.
# Idempotent and non-interactive; uses sudo when not run as root, and where
# root cannot be had says what to run as root (su -c) and fails.
#   tools/install-deps.sh [group ...]    every group when none is named
#   tools/install-deps.sh --check [group ...]
#                         installs nothing: exits 0 when all is installed,
#                         else says what is missing, its size and the su -c
#                         line, and exits 1
# Groups:
#   run       building the window and the board simulator, and running them
#   headless  the window under Xvfb with a screenshot, where there is no display
#   test      the tests and checks of tools/test.sh: sanitizers, fuzzing, the
#             Windows build and Wine, accessibility and Orca, the package and
#             lintian, the benchmarks (hyperfine), and git for the copies of
#             the suite (tools/suite-as-user.sh, tools/suite-side-by-side.sh)
set -eu
cd "$(dirname "$0")/.."

run="cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev"
headless="xvfb xauth xdotool imagemagick dbus-daemon at-spi2-core python3-pyatspi
  gir1.2-atspi-2.0"
test="$run $headless libgtest-dev libgmock-dev libbenchmark-dev qt6-qpa-plugins python3
  xclip clang-14 libclang-rt-14-dev g++-mingw-w64-x86-64-posix
  desktop-file-utils appstream lintian dpkg-dev file man-db x11-utils
  hyperfine jq pkg-config locales libxcb1-dev nsis osslsigncode openssl wine wine64 git
  python3-pyvisa python3-pyvisa-py python3-pymeasure orca espeak-ng gnome-menus lxmenu-data
  libgarcon-common adwaita-qt6 pulseaudio"

check=""
[ "${1:-}" != --check ] || { check=yes; shift; }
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

# What installing the missing packages brings, as apt's lists know it: the
# packages with what they need, their download and their size on disk.
# shellcheck disable=SC2086 # the package lists are meant to split into words
size() {
    planned=$(apt-get -s -qq install $missing 2>/dev/null | sed -n 's/^Inst \([^ ]*\) .*/\1/p')
    if [ -z "$planned" ]; then
        echo "their size is known once apt-get update has run"
        return
    fi
    download=$(apt-get --print-uris -qq install $missing 2>/dev/null |
        awk '{ bytes += $3 } END { printf "%.0f", bytes / 1e6 }')
    disk=$(apt-cache show --no-all-versions $planned 2>/dev/null |
        awk '/^Installed-Size:/ { kib += $2 } END { printf "%.0f", kib * 1024 / 1e6 }')
    echo "$(echo "$planned" | wc -l) packages, $download MB to download, $disk MB on disk"
}

. tools/lib/as_root.sh
AS_ROOT_INSTEAD="$(pwd)/tools/install-deps.sh $*"
missing_count=$(echo "$missing" | wc -w)
if [ -n "$check" ] || ! can_be_root; then
    echo "install-deps.sh: for $*, not installed ($missing_count):$missing"
    echo "  with what they need, $(size)"
    if can_be_root; then
        echo "tools/install-deps.sh $* installs them"
    else
        echo "installing them needs root; as root, run"
        echo "    $(su_line)"
    fi
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
echo "install-deps.sh: for $*, installing ($missing_count):$missing"
echo "  with what they need, $(size)"
# shellcheck disable=SC2086 # the package list is meant to split into words
as_root apt-get install -y -qq $missing
echo "install-deps.sh: installed"
