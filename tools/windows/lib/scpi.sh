# Sourced by tools/windows/test-wine.sh: vortak-scpi.exe on COM1, driven by
# a Linux PyVISA client (pyvisa-py) on 127.0.0.1 (tools/windows/lib/scpi-client.py).
#   check_scpi: what Wine's table of connections names (connection-table.c),
#     who is let in and who refused, and *IDN?, a set read back, the store frame and the lab
#     script's first steps through PyVISA, the board seeing every frame.

scpi_port_of() { sed -n 's/^vortak-scpi: listening on 127\.0\.0\.1:\([0-9]*\) for .*/\1/p' "$1"; }
scpi_listening() { [ -n "$(scpi_port_of "$1")" ]; }

# What Wine's table of connections names, as a program on Windows reads it.
wine_connection_table() {
    x86_64-w64-mingw32-gcc-posix -O2 tools/windows/lib/connection-table.c -o "$work/table.exe" \
        -liphlpapi -lws2_32 || fail "the table's reader does not build"
    wine "$work/table.exe" >"$work/table" 2>&1 ||
        fail "Wine's table of connections, read as on Windows, exited $?: $(cat "$work/table")"
    echo "Wine's table of connections (GetExtendedTcpTable): $(tr -d '\r' <"$work/table")"
}

check_scpi() {
    wine_connection_table
    scpi_log=$work/scpi.out
    wine "$deployed/vortak-scpi.exe" --port COM1 --listen 127.0.0.1:0 >"$scpi_log" \
        2>"$work/scpi.err" &
    scpi=$!
    await scpi_listening "$scpi_log" ||
        fail "vortak-scpi.exe did not start: $(cat "$scpi_log" "$work/scpi.err")"
    port=$(scpi_port_of "$scpi_log")
    tr -d '\r' <"$scpi_log" | grep -q -x 'vortak-scpi: who may connect: from this machine administrators, root of the host Wine runs on, and this server.s own user .* (S-1-5-21-[-0-9]*) or root (uid 0, of the host Wine runs on), as Windows lets any user open COM1' ||
        fail "vortak-scpi.exe says of who may connect: $(cat "$scpi_log")"
    # Under Wine the peer's host user is asked of Linux: nobody's client is
    # refused, root's let in.
    HOME=/nonexistent setpriv --reuid nobody --regid nogroup --clear-groups \
        /usr/bin/python3 tools/windows/lib/scpi-client.py refused "$port" >"$work/refused" 2>&1 ||
        fail "nobody's client: $(cat "$work/refused")"
    grep -q 'connection refused: user nobody (uid 65534, of the host Wine runs on) may not write COM1' \
        "$work/refused" || fail "nobody's client was told: $(cat "$work/refused")"
    grep -q 'refused 127.0.0.1:[0-9]*: user nobody (uid 65534' "$work/scpi.err" ||
        fail "the server's log of the refusal: $(cat "$work/scpi.err")"
    /usr/bin/python3 tools/windows/lib/scpi-client.py lab "$port" "$root" "$board_log" >"$work/lab" 2>&1 ||
        fail "the lab client through PyVISA: $(cat "$work/lab")"
    kill "$scpi"
    wait "$scpi" 2>/dev/null || true
    cat "$work/lab"
    echo "vortak-scpi.exe: nobody's client refused, naming the user as the host's table of" \
        "sockets named it"
}
