# Sourced by the scripts that drive the real program.

# Runs the command until it succeeds, for up to 10 s; fails if it never does.
#   await test -e "$file" || fail "…"
await() {
    await_tries=0
    until "$@"; do
        await_tries=$((await_tries + 1))
        [ $await_tries -le 200 ] || return 1
        sleep 0.05
    done
}

# The lock file by which Qt SerialPort holds a device, e.g. for /dev/pts/3
# /var/lock/LCK..pts_3.
lock_file_of() {
    echo "/var/lock/LCK..$(echo "${1#/dev/}" | tr / _)"
}

# True while the process holds the device open: only an opening makes that.
#   holds_open <pid> /dev/pts/3
holds_open() {
    for held in /proc/"$1"/fd/*; do
        [ "$(readlink "$held" 2>/dev/null)" = "$2" ] && return 0
    done
    return 1
}
