# Sourced by the scripts that run the test suite somewhere else than its
# build folder: copy_suite <build folder> <source folder> <copy>
# copies the build folder and the source files (tracked, and new ones git
# does not ignore) into <copy>/build and <copy>/source, and points the copy's
# test files at them, so that copies share no output and a change to the
# working tree meanwhile reaches none of them. The built programs keep the
# paths they were built with (the programs they run are only read).
copy_suite() {
    mkdir -p "$3/source"
    # Root copying a user's checkout: git trusts it for this listing only.
    (cd "$2" && git -c safe.directory="$2" ls-files -z --cached --others --exclude-standard |
        tar --null -T - -cf -) | tar -xf - -C "$3/source"
    [ -f "$3/source/CMakeLists.txt" ] || {
        echo "the sources could not be copied from $2 (git lists them; is it installed?)" >&2
        return 1
    }
    cp -a "$1" "$3/build"
    # The suite's temporary folder is named by its build folder, slashes as
    # underscores (tests/CMakeLists.txt).
    flat_build=$(echo "$1" | tr / _)
    flat_copy=$(echo "$3/build" | tr / _)
    grep -rlI --null -e "$1" -e "$2" -e "$flat_build" "$3/build" |
        xargs -0 sed -i -e "s|$1|$3/build|g" -e "s|$2|$3/source|g" -e "s|$flat_build|$flat_copy|g"
}
