#!/bin/sh
# Builds Vortak and writes its Debian package to dist/, with the package's
# dependencies computed from the shared libraries it links (dpkg-shlibdeps).
#   tools/package.sh
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
mkdir -p dist
(cd build/default && cpack -G DEB -B "$(pwd)/../../dist/cpack" >/dev/null)
mv dist/cpack/*.deb dist/
rm -rf dist/cpack
ls dist/*.deb
