#!/bin/sh
# Checks that Vortak installs like a Linux desktop application: validates the
# desktop entry and the AppStream metainfo, builds the Debian package and runs
# lintian on it. In CI (CI=true), or with --install, the package is then
# installed, its executables run from /usr/bin, the installed window starts
# under Xvfb with its icon, and the package is purged again, /run/vortak with it.
#   tools/check-package.sh [--install]
set -eu
cd "$(dirname "$0")/.."
desktop-file-validate data/org.vortak.Vortak.desktop
appstreamcli validate --no-net data/org.vortak.Vortak.metainfo.xml
tools/package.sh
package=$(ls dist/vortak_*.deb)
# lintian's scratch files go to a folder of the check's own (it would leave
# some in /tmp).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
TMPDIR=$scratch lintian --fail-on error,warning "$package"
echo "lintian: no errors or warnings on $package"

[ "${CI:-}" = "true" ] || [ "${1:-}" = "--install" ] || {
    echo "not installing the package outside CI; tools/check-package.sh --install does" >&2
    exit 0
}
. tools/lib/as_root.sh
export DEBIAN_FRONTEND=noninteractive
as_root apt-get install -y -qq "./$package" >/dev/null
trap 'rm -rf "$scratch"; as_root apt-get purge -y -qq vortak >/dev/null' EXIT
/usr/bin/vortak --version
/usr/bin/vortak-cli --version
/usr/bin/vortak-cli decode 56 6 3 >/dev/null # a command of the module in /usr/lib/vortak
/usr/bin/vortak-sim --help >/dev/null
/usr/bin/vortak-scpi --version
man -w vortak vortak-cli vortak-sim vortak-scpi >/dev/null
# The window's runtime folder, which Qt would otherwise make in /tmp and leave.
mkdir -m 700 "$scratch/run"
XDG_RUNTIME_DIR="$scratch/run" xvfb-run --auto-servernum "$(pwd)/tools/in-display/installed-window.sh"
[ -d /run/vortak ] || { echo "the package made no /run/vortak for the frame records" >&2; exit 1; }
trap 'rm -rf "$scratch"' EXIT
as_root apt-get purge -y -qq vortak >/dev/null
left=$(ls -d /run/vortak /lib/systemd/system/vortak-scpi@.service /usr/lib/tmpfiles.d/vortak.conf \
    /usr/bin/vortak* 2>/dev/null || true)
[ -z "$left" ] || { echo "the package's purge left: $left" >&2; exit 1; }
echo "the package installs, runs from /usr/bin, and purges without a trace"
