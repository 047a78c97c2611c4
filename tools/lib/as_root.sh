# Sourced by the scripts that need root for a step (installing packages):
#   as_root <command> [arguments]
# runs the command itself as root, else through sudo. Where there is no sudo,
# it says how to run <what to run as root> (AS_ROOT_INSTEAD, default the
# command) as root with su, and fails.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "this step needs root, and there is no sudo here; as root, run" >&2
        echo "    su -c '${AS_ROOT_INSTEAD:-$*}'" >&2
        echo "(or install sudo), then run this command again" >&2
        return 1
    fi
}
