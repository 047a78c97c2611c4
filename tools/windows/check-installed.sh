#!/bin/sh
# Checks a Vortak the installer put into a Wine prefix ($WINEPREFIX) as
# Windows would show it: every file of the built folder (build/windows/Vortak)
# and the uninstaller installed, the runtime libraries without debugging
# sections, the licence texts beside the programs; the entry among the
# installed programs with its values and their registry types; and the
# version resource of each program, of the installer and of the uninstaller,
# with the manifest of the programs.
#   tools/windows/check-installed.sh <installer> <version>
# Run by tools/windows/test-wine.sh after a silent install; prints what it
# checked, or the first thing that is wrong and exits 1.
set -eu
installer=$1
version=$2
built=build/windows/Vortak
installed="$WINEPREFIX/drive_c/Program Files/Vortak"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortak'
fail() {
    echo "windows/check-installed.sh: FAILED: $1" >&2
    exit 1
}

# Files: those of the built folder, and the uninstaller; nothing else.
(cd "$built" && find . -type f | sort) >"$WINEPREFIX/files-built"
(cd "$installed" && find . -type f | sort) >"$WINEPREFIX/files-installed"
echo ./Uninstall.exe | sort -m - "$WINEPREFIX/files-built" |
    cmp -s - "$WINEPREFIX/files-installed" ||
    fail "the installed files differ from the built folder's: $(echo ./Uninstall.exe |
        sort -m - "$WINEPREFIX/files-built" | diff - "$WINEPREFIX/files-installed" | grep '^[<>]')"
for licence in README Qt-build LGPL-3.0 GPL-3.0 Qt-Base Qt-SerialPort GCC-runtime MinGW-w64; do
    [ -s "$installed/licenses/$licence.txt" ] || fail "no licenses\\$licence.txt"
done
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$installed/licenses/GCC-runtime.txt" ||
    fail "GCC-runtime.txt lacks the runtime library exception"
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$installed/licenses/LGPL-3.0.txt" ||
    fail "LGPL-3.0.txt is not the LGPL"
grep -q 'qt6-base, version 6.4.2+dfsg-10' "$installed/licenses/README.txt" ||
    fail "README.txt does not say where Qt's source is"
grep -q -e '-no-feature-ssl' "$installed/licenses/Qt-build.txt" &&
    grep -q 'Written offer' "$installed/licenses/Qt-build.txt" ||
    fail "Qt-build.txt lacks Qt's configure line or the written offer of its source"
# The texts point to no Linux path for a licence, and each licence text
# they cite is there.
! grep -n -e '/usr/share/' -e 'On Debian' "$installed"/licenses/*.txt ||
    fail "the licence texts point to Linux paths"
for cited in $(cat "$installed"/licenses/*.txt |
    grep -o -E '(L?GPL|GFDL|Apache|Artistic)[A-Za-z0-9.+-]*\.txt' | sort -u); do
    [ -s "$installed/licenses/$cited" ] || fail "the licence texts cite $cited, which is not there"
done
for runtime in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    ! x86_64-w64-mingw32-objdump -h "$installed/$runtime" | grep -q -F .debug_ ||
        fail "$runtime keeps its debugging sections"
done

# The entry among the installed programs: "Name TYPE value" per line of reg query.
wine reg query "$key" | tr -d '\r' | sed -n 's/^    //p' >"$WINEPREFIX/entry"
value() { awk -v name="$1" -v type="$2" '$1 == name && $2 == type { sub(/^[^ ]+ +[^ ]+ +/, ""); print }' \
    FS='    ' "$WINEPREFIX/entry"; }
expect() {
    said=$(value "$1" "$2")
    [ "$said" = "$3" ] || fail "$1 is \"$said\" (as $2), not \"$3\"; the entry: $(cat "$WINEPREFIX/entry")"
}
expect DisplayName REG_SZ Vortak
expect DisplayVersion REG_SZ "$version"
expect Publisher REG_SZ "The Vortak developers"
expect InstallLocation REG_SZ 'C:\Program Files\Vortak'
expect DisplayIcon REG_SZ 'C:\Program Files\Vortak\vortak.exe'
expect UninstallString REG_SZ '"C:\Program Files\Vortak\Uninstall.exe"'
expect QuietUninstallString REG_SZ '"C:\Program Files\Vortak\Uninstall.exe" /S'
expect HelpLink REG_SZ mailto:vortak@example.org
expect NoModify REG_DWORD 0x1
expect NoRepair REG_DWORD 0x1
estimated=$(($(value EstimatedSize REG_DWORD)))
on_disk=$(du -s -k "$installed" | cut -f1)
[ "$estimated" -gt $((on_disk * 8 / 10)) ] && [ "$estimated" -lt $((on_disk * 12 / 10)) ] ||
    fail "EstimatedSize is $estimated KiB, the folder $on_disk KiB"

# Version resources, as Explorer's Details tab reads them.
check_version() {
    x86_64-w64-mingw32-windres -i "$1" -O rc >"$WINEPREFIX/resources" 2>&1 ||
        fail "no resources in $1: $(cat "$WINEPREFIX/resources")"
    grep -q -x " FILEVERSION $(echo "$version" | sed 's/\./, /g'), 0" "$WINEPREFIX/resources" ||
        fail "$1 has no file version $version"
    grep -q -F "VALUE \"ProductVersion\", \"$version\"" "$WINEPREFIX/resources" ||
        fail "$1 has no product version $version"
    grep -q -F "VALUE \"FileDescription\", \"$2\"" "$WINEPREFIX/resources" ||
        fail "$1 is not described as \"$2\""
}
check_version "$installed/vortak.exe" "Vortak: ICS307-2 clock synthesizer"
check_version "$installed/vortak-cli.exe" "Vortak command line: ICS307-2 clock synthesizer"
check_version "$installed/vortak-scpi.exe" "Vortak SCPI instrument: ICS307-2 clock synthesizer"
check_version "$installer" "Vortak $version setup"
check_version "$installed/Uninstall.exe" "Vortak $version setup"
for program in vortak.exe vortak-cli.exe vortak-scpi.exe; do
    for setting in '>PerMonitorV2</dpiAwareness>' '>true</longPathAware>' \
        '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' 'level="asInvoker"'; do
        grep -q -a -F "$setting" "$installed/$program" || fail "$program's manifest lacks $setting"
    done
done
echo "the installed Vortak: $(wc -l <"$WINEPREFIX/files-installed") files, the licences of Qt," \
    "GCC and MinGW-w64 among them ($(ls "$installed/licenses" | wc -l) texts, no Linux path," \
    "Qt's configure line and the offer of its source); its entry with InstallLocation, EstimatedSize $estimated KiB," \
    "HelpLink and DWORD NoModify and NoRepair; versions $version on the three programs, the installer" \
    "and the uninstaller"
