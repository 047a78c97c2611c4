#!/bin/sh
# Builds the Windows Qt that tools/windows/build.sh needs, from source, when
# no prebuilt one is at hand: Qt 6.4.2's qtbase (Core, Gui, Widgets and the
# Network (plain TCP, no TLS), the windows platform and style plugins) and qtserialport, cross-built with
# Debian's MinGW-w64 into build/windows/qt6-win64-source. Some 4 minutes on 15
# cores, 20 on 2.
#   tools/windows/build-qt.sh [qtserialport 6.4.2 source: a .tar.xz or a folder]
# qtbase comes from Debian's qt6-base source package, which needs a deb-src
# line in the apt sources; qtserialport, unless given, from Qt's repository at
# tag v6.4.2 (git). Debian 12's host Qt tools (moc, rcc, uic) must be the
# same version, 6.4.2.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
sources=$root/build/windows/qt-sources
prefix=$root/build/windows/qt6-win64-source
toolchain=$root/tools/windows/mingw64.cmake
rm -rf "$sources" "$prefix"
mkdir -p "$sources"
cd "$sources"

apt-get source qt6-base >/dev/null
qtbase=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
case "${1:-}" in
    "") git clone --quiet --depth 1 --branch v6.4.2 https://code.qt.io/qt/qtserialport.git ;;
    *.tar.*) mkdir qtserialport && tar -xf "$1" -C qtserialport --strip-components=1 ;;
    *) cp -r "$1" qtserialport ;;
esac

# Debian's tarball lacks src/3rdparty/wintab, so tablet events stay off;
# Direct2D stays on, or qwindows.dll does not link.
mkdir qtbase-build
cd qtbase-build
"../$qtbase/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr -release \
    -shared -nomake tests -nomake examples -no-opengl -qt-zlib -qt-pcre -qt-harfbuzz \
    -qt-freetype -qt-libpng -qt-libjpeg -qt-doubleconversion -no-dbus -no-icu -no-glib \
    -no-zstd -no-pkg-config -no-feature-sql -no-feature-ssl -no-feature-tabletevent \
    -no-feature-vulkan -no-feature-concurrent -no-feature-printsupport -no-feature-xml \
    -no-feature-testlib -no-feature-androiddeployqt -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >configure.log
cmake --build . >build.log
cmake --install . >/dev/null
cd ..
mkdir serialport-build
cd serialport-build
"$prefix/bin/qt-configure-module" ../qtserialport -- -G Ninja >configure.log
cmake --build . >build.log
cmake --install . >/dev/null
echo "Qt for Windows built into $prefix; tools/windows/build.sh finds it there"
