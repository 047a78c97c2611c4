#!/bin/sh
# Cross-builds Vortak for 64-bit Windows with Debian's MinGW-w64 and writes
# the NSIS installer to dist/ (vortak-<version>-win64.exe).
#   tools/windows/build.sh
# The Windows Qt 6.4 it builds against, in this order:
#   - $QT_WIN_PREFIX, a Qt for MinGW-w64 built or unpacked by the user;
#   - the prebuilt tree ../shared/windows/qt-6.4.2-mingw64.tar.xz beside the
#     source folder, unpacked into build/windows/;
#   - the one tools/windows/build-qt.sh built from source;
#   - else it stops and says how to build it so.
# Leaves the build in build/windows/build and the folder the installer
# installs, which runs as it stands, in build/windows/Vortak. With
# VORTAK_SIGN_CERT and VORTAK_SIGN_KEY naming a code-signing certificate and
# its key, the programs, the uninstaller and the installer are signed
# (tools/windows/sign.sh); the last line says whether they were.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
work=build/windows
tarball=$root/../shared/windows/qt-6.4.2-mingw64.tar.xz

# Unpacks the prebuilt Qt once; a newer tarball replaces it.
unpacked_qt() {
    qt=$root/$work/qt6-win64
    if [ ! -f "$qt/.unpacked" ] || [ "$tarball" -nt "$qt/.unpacked" ]; then
        echo "unpacking $(basename "$tarball") into $work" >&2
        rm -rf "$qt"
        mkdir -p "$work"
        tar -xJf "$tarball" -C "$work"
        touch "$qt/.unpacked"
    fi
    echo "$qt"
}

if [ -n "${QT_WIN_PREFIX:-}" ]; then
    qt=$QT_WIN_PREFIX
elif [ -f "$tarball" ]; then
    qt=$(unpacked_qt)
elif [ -d "$root/$work/qt6-win64-source" ]; then
    qt=$root/$work/qt6-win64-source
else
    cat >&2 <<MESSAGE
windows/build.sh: no Qt for Windows. Either set QT_WIN_PREFIX to one built with
MinGW-w64, or build one from source first (some 20 minutes on 2 cores):
    tools/windows/build-qt.sh
which leaves it in build/windows/qt6-win64-source; then run this script again.
MESSAGE
    exit 1
fi
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || {
    echo "windows/build.sh: $qt holds no Qt 6 (no lib/cmake/Qt6)" >&2
    exit 1
}

tools/install-deps.sh
# -O2, as the Linux build: at -O3 GCC 12 warns falsely of overlapping copies
# inside std::string (its bug 105329), and warnings are errors.
cmake -S . -B $work/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw64.cmake" -DQT_WIN_PREFIX="$qt" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVORTAK_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build $work/build
rm -rf $work/Vortak
cmake --install $work/build --prefix $work/Vortak --strip >/dev/null
mkdir -p dist
(cd $work/build && cpack -B "$root/$work/cpack" >/dev/null)
mv $work/cpack/vortak-*-win64.exe dist/
rm -rf $work/cpack
installer=$(ls dist/vortak-*-win64.exe)
if [ -n "${VORTAK_SIGN_CERT:-}" ]; then
    signer=$(openssl x509 -in "$VORTAK_SIGN_CERT" -noout -subject 2>/dev/null ||
        openssl x509 -inform DER -in "$VORTAK_SIGN_CERT" -noout -subject)
    echo "$installer: signed, with its programs and uninstaller, by ${signer#subject=}"
else
    echo "$installer: UNSIGNED (name a certificate and its key in VORTAK_SIGN_CERT and" \
        "VORTAK_SIGN_KEY to sign it; see tools/windows/sign.sh)"
fi
