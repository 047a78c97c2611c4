# Sourced by tools/windows/test-wine.sh: a fresh Wine prefix whose COM1 (and
# COM2, when given) is the given device and whose COM5 leads nowhere.
#   start_wine <new prefix folder> <device for COM1> [<device for COM2>];
#   stop_wine ends its programs.

start_wine() {
    export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all
    # No .NET or browser engine to offer, and no menu entries or icons made
    # for the desktop from what the installer puts in the Start menu.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wine_log=$1.log
    wineboot --init >>"$wine_log" 2>&1
    wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$2" /f >>"$wine_log" 2>&1
    [ -z "${3:-}" ] || wine reg add 'HKLM\Software\Wine\Ports' /v COM2 /d "$3" /f >>"$wine_log" 2>&1
    wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /d /nonexistent/vortak-com5 /f \
        >>"$wine_log" 2>&1
    # Wine maps the ports as its server starts, so the mapping takes effect
    # with the next one.
    wineserver --kill >>"$wine_log" 2>&1
    wineserver --wait >>"$wine_log" 2>&1 || true
    # Started here, so that its messages go to the log, not into a program's output.
    wineserver --persistent >>"$wine_log" 2>&1
}

stop_wine() {
    [ -z "${WINEPREFIX:-}" ] || wineserver --kill >/dev/null 2>&1 || true
}
