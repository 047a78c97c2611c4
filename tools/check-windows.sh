#!/bin/sh
# Keeps the Windows parts compilable: every *_windows.cpp file is checked,
# syntax only, with Debian's MinGW-w64 cross compiler against the Qt headers
# of this machine (tools/install-deps.sh installs both).
set -eu
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
status=0
for file in $(git ls-files '*_windows.cpp'); do
    if $compiler -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I. -I"$qt" \
        -I"$qt/QtCore" -I"$qt/QtSerialPort" "$file"; then
        echo "compiles for Windows: $file"
    else
        status=1
    fi
done
exit $status
