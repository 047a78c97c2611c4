#!/bin/sh
# Installs the Debian packages that building, running and testing Vortak need,
# when any of them is missing. Idempotent and non-interactive; uses sudo when
# not run as root.
set -eu

packages="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libgl-dev
  xvfb xauth xdotool xclip imagemagick
  clang-14 libclang-rt-14-dev g++-mingw-w64-x86-64-posix
  desktop-file-utils appstream lintian dpkg-dev file man-db x11-utils
  hyperfine jq pkg-config locales libxcb1-dev nsis wine wine64
  python3-pyvisa python3-pyvisa-py
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca espeak-ng
  gnome-menus lxmenu-data libgarcon-common"

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086 # the package list is meant to split into words
$as_root apt-get install -y -qq $missing
