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

# The id of a window once it shows: mapped, titled as the pattern says and,
# when asked, of the given size (for the program's window, its 475x276 client
# area). Wine makes and destroys helper windows of its own as a program
# starts; one that goes while xdotool walks the windows, or between being
# found and being looked at, ends that xdotool with BadWindow. So each such
# look is begun again, until the window is there or 60 s have passed.
#   window=$(await_window '^ICS307-2$' 475x276) || fail "the window did not open"
await_window() { # <title pattern> [<width>x<height>]
    await_window_until=$(($(date +%s) + 60))
    while await_window_left=$((await_window_until - $(date +%s))) && [ "$await_window_left" -gt 0 ]; do
        # --sync returns once some window matches, or fails on a BadWindow.
        for candidate in $(timeout "$await_window_left" \
            xdotool search --sync --onlyvisible --name "$1" 2>/dev/null); do
            if window_shows "$candidate" "${2:-}"; then
                echo "$candidate"
                return 0
            fi
        done
        # A match that is not yet the window (unmapped again, not yet sized):
        # looked at again at the pace of the other waits.
        sleep 0.05
    done
    return 1
}

# True while the window is mapped and, when a size is given, of that size;
# false for a window gone meanwhile.
window_shows() { # <window id> [<width>x<height>]
    window_info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    echo "$window_info" | grep -q 'Map State: IsViewable' || return 1
    [ -z "$2" ] && return 0
    shown=$(echo "$window_info" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    [ "$shown" = "$2" ]
}
