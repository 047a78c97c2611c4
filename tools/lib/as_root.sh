# Sourced by the scripts that need root for a step (installing packages):
#   as_root <command> [arguments]
# runs the command itself as root, else through sudo. Where root cannot be
# had (no sudo, or sudo that this user may not use), it says how to run
# <what to run as root> (AS_ROOT_INSTEAD, default the command) as root with
# su, and fails.

# True when this user is root or may become root with sudo: sudo without a
# password, or a member of the groups Debian's sudoers lets in (sudo then asks
# for the password).
can_be_root() {
    [ "$(id -u)" -eq 0 ] && return 0
    command -v sudo >/dev/null 2>&1 || return 1
    sudo -n true 2>/dev/null && return 0
    id -nG | tr ' ' '\n' | grep -qx -e sudo -e admin -e wheel
}

# The line that runs <what to run as root> as root with su.
su_line() {
    echo "su -c '${AS_ROOT_INSTEAD:-$*}'"
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif can_be_root; then
        sudo "$@"
    else
        echo "this step needs root, which this user cannot have through sudo; as root, run" >&2
        echo "    $(su_line "$@")" >&2
        echo "then run this command again" >&2
        return 1
    fi
}
