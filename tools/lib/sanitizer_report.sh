# Sourced by the scripts that run the real program: a sanitized build prints
# its findings on standard error, and any finding fails the run.
#   fail_on_sanitizer_report <program's standard error>
fail_on_sanitizer_report() {
    if grep -E -q 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$1"; then
        echo "the program's standard error holds a sanitizer report:" >&2
        cat "$1" >&2
        return 1
    fi
}
