# Sourced by tools/windows/test-wine.sh: the installer and the uninstaller.
#   check_installer: installs silently with /PATH and /SCPI=COM1, checks what
#     was installed (tools/windows/check-installed.sh) and the SCPI
#     instrument's start-up entry, installs again over itself without /PATH,
#     and uninstalls: all of it gone, the PATH as it began, the start-up
#     entry too; /SCPI with no COM port installs nothing.
#   check_path_table: for system PATHs of many lengths, each with and without
#     /PATH, an install and an uninstall leave the PATH as it was, byte for
#     byte and of the same registry type, and with /PATH add exactly one
#     entry; a PATH that is no string is left alone, and the installer says so.
#   check_running_vortak: with vortak.exe running from the installed folder,
#     the uninstaller (silent and interactive) and the installer change
#     nothing and exit 4; with Vortak running from elsewhere the uninstall
#     keeps in %ProgramData%\Vortak only the files of the board it holds open.

environment_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
installed_folder='C:\Program Files\Vortak'

system_path() {
    wine reg query "$environment_key" /v Path | tr -d '\r' | sed -n 's/^ *path *REG_[A-Z_]*SZ *//Ip'
}
system_path_type() {
    wine reg query "$environment_key" /v Path | tr -d '\r' | sed -n 's/^ *path *\(REG_[A-Z_]*\) .*/\1/Ip'
}

# The value as the registry holds it, its type and every byte: reg export
# writes a string of either type as the bytes it is made of.
path_as_stored() {
    wine reg export "$environment_key" "$work/environment.reg" /y >/dev/null 2>&1 ||
        fail "the system PATH cannot be exported"
    iconv -f UTF-16LE -t UTF-8 "$work/environment.reg" | tr -d '\r' |
        awk 'tolower($0) ~ /^"path"=/ { on = 1 } on { print } on && !/\\$/ { exit }'
}

# A PATH of exactly the given length: the system's folders, then made-up
# tools' folders, cut where the length is reached.
path_of_length() {
    made='%SystemRoot%\system32;%SystemRoot%;%SystemRoot%\system32\wbem'
    n=0
    while [ "${#made}" -lt "$1" ]; do
        n=$((n + 1))
        made="$made;C:\Tools\tool$n\bin"
    done
    printf '%s' "$made" | cut -c "1-$1"
}

set_system_path() { # <type> <value>
    wine reg add "$environment_key" /v Path /t "$1" /d "$2" /f >/dev/null 2>&1 ||
        fail "the system PATH cannot be set"
}

# The uninstaller run in place (_?=), so that it is waited for and its exit
# code comes back; it leaves itself behind, as it would for an upgrade.
write_uninstall_command() { # [/S]
    printf '@"%s\\Uninstall.exe" %s _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$installed_folder" \
        "${1:-}" "$installed_folder" >"$WINEPREFIX/drive_c/uninstall.cmd"
}
uninstall_in_place() { # [/S]
    write_uninstall_command "${1:-}"
    uninstalled=0
    wine cmd /c 'C:\uninstall.cmd' || uninstalled=$?
}
remove_left_uninstaller() {
    rm -f "$installed/Uninstall.exe"
    rmdir "$installed" || fail "the uninstaller left $(ls "$installed")"
}

setup_log() { cat "$WINEPREFIX/drive_c/users/$(id -un)/Temp/vortak-setup.log" 2>/dev/null || true; }

# One row: the PATH set, installed (with /PATH or not), uninstalled.
path_row() { # <name> <type> <value> [/PATH]
    set_system_path "$2" "$3"
    before=$(path_as_stored)
    [ "$(system_path)" = "$3" ] || fail "the $1 PATH did not take: $(system_path)"
    # shellcheck disable=SC2086 # no argument without the option
    wine "$installer" /S ${4:-} || fail "the installer on the $1 PATH exited $?"
    if [ -n "${4:-}" ]; then
        [ "$(system_path)" = "$3;$installed_folder" ] ||
            fail "with /PATH, the $1 PATH became: $(system_path)"
        [ "$(system_path_type)" = "$2" ] || fail "with /PATH, the $1 PATH became $(system_path_type)"
        added=1
    else
        [ "$(path_as_stored)" = "$before" ] || fail "without /PATH, the $1 PATH became: $(system_path)"
        added=0
    fi
    uninstall_in_place /S
    [ "$uninstalled" -eq 0 ] ||
        fail "the uninstaller on the $1 PATH exited $uninstalled; its log ends: $(setup_log | tail -n 3)"
    remove_left_uninstaller
    [ "$(path_as_stored)" = "$before" ] ||
        fail "after uninstalling, the $1 PATH ${4:+(/PATH) }is: $(system_path)"
    printf '  %-24s %-6s before == after: yes   entries added: %s\n' "$1" "${4:-none}" "$added"
}

check_path_table() {
    installer=$(ls dist/vortak-*-win64.exe)
    installed="$WINEPREFIX/drive_c/Program Files/Vortak"
    wine_path=$(system_path)
    wine_type=$(system_path_type)
    echo "the system PATH, installed and uninstalled (option, PATH after == before, entries added):"
    for option in "" /PATH; do
        path_row "short (${#wine_path}, Wine's)" "$wine_type" "$wine_path" $option
        path_row 999 REG_EXPAND_SZ "$(path_of_length 999)" $option
        path_row "1023, ending in ;" REG_EXPAND_SZ "$(path_of_length 1022);" $option
        path_row "1024, REG_SZ" REG_SZ "$(path_of_length 1024)" $option
        path_row 2047 REG_EXPAND_SZ "$(path_of_length 2047)" $option
        path_row 4000 REG_EXPAND_SZ "$(path_of_length 4000)" $option
    done
    # No string: left alone, the installer saying so in its log and exit code.
    wine reg add "$environment_key" /v Path /t REG_MULTI_SZ /d 'C:\one\0C:\two' /f >/dev/null 2>&1
    before=$(path_as_stored)
    said=0
    wine "$installer" /S /PATH || said=$?
    [ "$said" -eq 3 ] || fail "on a PATH that is no string, the installer exited $said"
    setup_log | tail -n 1 | grep -q 'the system PATH was left as it was: .*not a string' ||
        fail "on a PATH that is no string, the log says: $(setup_log | tail -n 1)"
    uninstall_in_place /S
    [ "$uninstalled" -eq 0 ] || fail "the uninstaller after a PATH left alone exited $uninstalled"
    remove_left_uninstaller
    [ "$(path_as_stored)" = "$before" ] || fail "a PATH that is no string was changed"
    echo "  a PATH that is no string: left as it was, the installer exiting 3 and saying why"
    set_system_path "$wine_type" "$wine_path"
}

# The window, started from the given folder, holding COM1.
start_window_from() {
    wine "$1/vortak.exe" >/dev/null 2>&1 &
    running_window=$!
    await_window '^ICS307-2$' 475x276 >/dev/null || fail "the window did not open"
}
stop_window() { { kill "$running_window" && wait "$running_window"; } 2>/dev/null || true; }

unchanged_install() { # <what was tried>
    [ -f "$installed/vortak.exe" ] && [ -f "$installed/Qt6Core.dll" ] &&
        wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortak' \
            >/dev/null 2>&1 || fail "$1 with Vortak running changed the installed Vortak"
    setup_log | tail -n 2 | grep -q "Vortak is running from $(echo "$installed_folder" |
        sed 's/\\/\\\\/g'): vortak.exe (process [0-9]*)" || fail "$1 logged: $(setup_log | tail -n 2)"
}

check_running_vortak() {
    installer=$(ls dist/vortak-*-win64.exe)
    installed="$WINEPREFIX/drive_c/Program Files/Vortak"
    records="$WINEPREFIX/drive_c/ProgramData/Vortak"
    wine "$installer" /S || fail "the installer exited $?"
    start_window_from "$installed"
    uninstall_in_place /S
    [ "$uninstalled" -eq 4 ] || fail "the silent uninstaller, Vortak running, exited $uninstalled"
    unchanged_install "the silent uninstaller"
    write_uninstall_command
    wine cmd /c 'C:\uninstall.cmd' &
    uninstaller=$!
    box=$(await_window '^Vortak Uninstall$') || fail "the uninstaller asked nothing with Vortak running"
    xdotool key --window "$box" Escape 2>/dev/null # Cancel
    uninstalled=0
    wait "$uninstaller" || uninstalled=$?
    [ "$uninstalled" -eq 4 ] || fail "the uninstaller, refused, exited $uninstalled"
    unchanged_install "the uninstaller, refused,"
    said=0
    wine "$installer" /S || said=$?
    [ "$said" -eq 4 ] || fail "the installer over a running Vortak exited $said"
    unchanged_install "the installer"
    stop_window
    echo "with vortak.exe running: the uninstaller (silent: exit 4; asked: refused) and the" \
        "installer changed nothing, saying why"

    # A Vortak from another folder holds COM1's lock: it alone stays.
    [ -n "$(find "$records" -name 'board-COM2.*')" ] || fail "no other board's files to remove"
    start_window_from "$root/build/windows/Vortak"
    uninstall_in_place /S
    [ "$uninstalled" -eq 0 ] || fail "the uninstaller exited $uninstalled"
    remove_left_uninstaller
    left=$(ls "$records")
    stop_window
    [ "$(echo $left)" = "board-COM1.handoff board-COM1.lock board-COM1.record" ] ||
        fail "the uninstaller left in %ProgramData%\\Vortak: $left"
    setup_log | tail -n 1 | grep -q 'files of the boards removed; kept board-COM1.* (in use)' ||
        fail "the uninstaller logged: $(setup_log | tail -n 1)"
    echo "uninstalled beside a Vortak from another folder: %ProgramData%\\Vortak keeps only" \
        "the files of the board that program holds open"
}

# Every program installed, the uninstaller, the setup helper the installer
# carries and the installer verify against the stage's own certificate
# authority; a copy with one byte changed does not.
check_signatures() {
    for file in "$installer" "$installed"/*.exe \
        build/windows/build/tools/windows/setup/signed/vortak-setup-helper.exe; do
        osslsigncode verify -CAfile "$VORTAK_WINE_SIGNING/ca.pem" -in "$file" >"$work/verified" 2>&1 ||
            fail "$file does not verify: $(tail -n 3 "$work/verified")"
    done
    cp "$installer" "$work/changed.exe"
    printf 'x' | dd of="$work/changed.exe" bs=1 seek=70000 conv=notrunc 2>/dev/null
    ! osslsigncode verify -CAfile "$VORTAK_WINE_SIGNING/ca.pem" -in "$work/changed.exe" \
        >/dev/null 2>&1 || fail "an installer with a byte changed verifies"
    echo "signatures: the installer, $(ls "$installed"/*.exe | wc -l) programs installed (the" \
        "uninstaller among them) and the setup helper verify; a byte changed fails"
}

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The start-up entry the SCPI component makes: vortak-scpi.exe on COM1, in
# a minimized console of its own.
check_scpi_startup() { # <when>
    entry=$(wine reg query "$run_key" /v "Vortak SCPI instrument" | tr -d '\r' |
        sed -n 's/^ *Vortak SCPI instrument *REG_SZ *//p')
    [ "$entry" = '"C:\windows\system32\cmd.exe" /c start "Vortak SCPI instrument" /min "C:\Program Files\Vortak\vortak-scpi.exe" --port COM1' ] ||
        fail "$1, the SCPI instrument's start-up entry is \"$entry\""
}

check_installer() {
    installer=$(ls dist/vortak-*-win64.exe)
    version=$(sed -n 's/^project(Vortak VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    [ "$installer" = "dist/vortak-$version-win64.exe" ] || fail "the installer is $installer"
    installed="$WINEPREFIX/drive_c/Program Files/Vortak"
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vortak"
    path_before=$(system_path)
    wine "$installer" /S /PATH /SCPI=COM1 || fail "the installer exited $?"
    said=$(wine "$installed/vortak-cli.exe" --version | tr -d '\r') || fail "no installed vortak-cli"
    [ "$said" = "vortak-cli $version" ] || fail "the installed vortak-cli says \"$said\""
    [ -f "$menu/Vortak.lnk" ] || fail "no Start-menu entry"
    tools/windows/check-installed.sh "$installer" "$version" || fail "the installed Vortak"
    check_signatures
    [ "$(system_path)" = "$path_before;$installed_folder" ] ||
        fail "with /PATH, the PATH is $(system_path)"
    said=$(wine cmd /c vortak-cli --version | tr -d '\r') || fail "vortak-cli is not on the PATH"
    [ "$said" = "vortak-cli $version" ] || fail "vortak-cli on the PATH says \"$said\""
    check_scpi_startup "with /SCPI=COM1"
    wine "$installer" /S || fail "the installer, run again, exited $?"
    [ "$(system_path)" = "$path_before" ] || fail "without /PATH, the PATH is $(system_path)"
    check_scpi_startup "installed again, over itself"
    wine "$installed/Uninstall.exe" /S || fail "the uninstaller exited $?"
    await test ! -e "$installed" || fail "the uninstaller left $(ls "$installed")"
    await test ! -e "$menu" || fail "the uninstaller left the Start-menu entry"
    ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortak' \
        >/dev/null 2>&1 || fail "the uninstaller left its entry among the installed programs"
    await test ! -e "$WINEPREFIX/drive_c/ProgramData/Vortak" ||
        fail "the uninstaller left %ProgramData%\\Vortak: $(ls "$WINEPREFIX/drive_c/ProgramData/Vortak")"
    [ "$(system_path)" = "$path_before" ] || fail "after uninstalling, the PATH is $(system_path)"
    ! wine reg query "$run_key" /v "Vortak SCPI instrument" >/dev/null 2>&1 ||
        fail "the uninstaller left the SCPI instrument's start-up entry"
    refused=0
    wine "$installer" /S /SCPI=COM1x || refused=$?
    [ "$refused" -eq 2 ] || fail "the installer given /SCPI=COM1x exited $refused"
    [ ! -e "$installed" ] || fail "the installer refusing /SCPI=COM1x installed Vortak"
    echo "the installer ($(du -k "$installer" | cut -f1) KiB): installs silently, with vortak-cli" \
        "on the PATH when asked (/PATH) and vortak-scpi.exe started at sign-in (/SCPI=COM1," \
        "kept when installed again), again over itself, and the uninstaller removes it all," \
        "the start-up entry and %ProgramData%\\Vortak too; /SCPI=COM1x installs nothing"
}
